#pragma once
// The keys of the resource modulation view: the resource blocks' modulation codes 0 to 11, then
// the elements of IQ-value payloads and those of the selected block.
#include <QtCore/QString>

enum modulation_type_t : int {
    modulation_bpsk = 0,
    modulation_qpsk,
    modulation_8psk,
    modulation_16qam,
    modulation_32qam,
    modulation_64qam,
    modulation_128qam,
    modulation_256qam,
    modulation_512qam,
    modulation_1024qam,
    modulation_2048qam,
    modulation_4096qam,
    modulation_iq_values,
    modulation_selected,
    modulation_type_count
};

// The key's colour keyword (also a style-sheet colour) and legend text; empty for other keys.
QString modulation_type_colour(int key);
QString modulation_type_name(int key);
