/*
 * Maps each modulation key from 0 to 13 to a colour keyword and a legend name through one table
 * indexed by key; keys outside that range get empty strings.
 */
#include "ofdm_modulation_type.h"

namespace {

struct key_entry_t {
    const char* colour;
    const char* name;
};

// The entries follow the enum's order, so a key's value is its row in the table.
constexpr key_entry_t k_keys[modulation_type_count] = {
    {"gray", "BPSK"},      {"maroon", "QPSK"},      {"green", "8PSK"},       {"purple", "16QAM"},
    {"chocolate", "32QAM"}, {"blue", "64QAM"},      {"yellow", "128QAM"},    {"navy", "256QAM"},
    {"olive", "512QAM"},   {"aqua", "1024QAM"},     {"fuchsia", "2048QAM"}, {"teal", "4096QAM"},
    {"white", "IQ Values"}, {"lime", "Selected"}};

} // namespace

QString modulation_type_colour(int key)
{
    return key >= 0 && key < modulation_type_count ? QString::fromLatin1(k_keys[key].colour) : QString();
}

QString modulation_type_name(int key)
{
    return key >= 0 && key < modulation_type_count ? QString::fromLatin1(k_keys[key].name) : QString();
}
