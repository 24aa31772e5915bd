#pragma once
// Writers that dump an array into a text file under "../data/" for diagnosis.
#include "lib_types.h"

#include <string>

namespace dsq {
namespace common_lib {

void save_data_to_file(const lib_iq_data_arr_t& data, const std::string& name);
void save_data_to_csv_file(const lib_iq_data_arr_t& data, const std::string& name);
void save_bits_to_file(const std::vector<std::uint8_t>& bits, const std::string& name);
void save_waveform_text_file(const lib_iq_data_arr_t& data, fp64 sample_rate, const std::string& name);

} // namespace common_lib
} // namespace dsq
