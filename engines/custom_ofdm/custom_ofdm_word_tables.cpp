/*
 * Returns one set of eight word tables for the custom OFDM enumerations, held in a function-local
 * static that C++ builds once, on the first call, and then shares read-only. The braced maps fill
 * the struct's fields in declaration order, power reference type first and mapping order last.
 */
#include "custom_ofdm_word_tables.h"

namespace dsq {
namespace custom_ofdm_mod {

const custom_ofdm_word_tables_t& custom_ofdm_word_tables()
{
    // Built on first use, so no static initialiser elsewhere can see them half made.
    static const custom_ofdm_word_tables_t tables = {
        {{0, "FirstSymbol"}, {1, "PreambleSymbol"}, {2, "All_Symbol"}, {3, "All_Burst_Symbol"}},
        {{0, "CenterAtSymbolBoundary"}, {1, "StartAtSymbolBoundary"}},
        {{0, "Rectangle"}, {1, "Hanning"}, {2, "FlatTop"}, {3, "Blackman"}, {4, "UserDefined"}},
        {{0, "Preamble"}, {1, "Pilot"}, {2, "Data"}},
        {{0, "BitPattern"}, {1, "IqValue"}},
        {{0, "PN9"}, {1, "PN15"}, {2, "PN23"}, {3, "UserDefined"}},
        {{0, "BPSK"}, {1, "QPSK"}, {2, "8PSK"}, {3, "16QAM"}, {4, "32QAM"}, {5, "64QAM"}, {6, "128QAM"},
         {7, "256QAM"}, {8, "512QAM"}, {9, "1024QAM"}, {10, "2048QAM"}, {11, "4096QAM"}},
        {{0, "GivenOrder"}, {1, "ResourceOrder"}},
    };
    return tables;
}

} // namespace custom_ofdm_mod
} // namespace dsq
