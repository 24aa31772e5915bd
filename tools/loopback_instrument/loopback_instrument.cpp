/*
 * Waveform messages, those starting with "IQDA ", are counted and, when a store directory is set,
 * written to numbered files; any other message is split into commands on ';' or line ends, and
 * each "*IDN?" adds one identity line to the answer.
 */
#include "loopback_instrument.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace brimvale_tools {

namespace {

std::string trimmed(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    // The length runs from the first to the last non-blank character inclusive: "  ab " gives
    // begin 2, last 3, length 2.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

bool loopback_instrument_t::is_waveform_message(const std::string& start)
{
    return start.compare(0, 5, "IQDA ") == 0;
}

std::string loopback_instrument_t::handle_message(const std::string& message)
{
    if (is_waveform_message(message)) {
        store(message);
        return std::string();
    }
    std::string answer;
    std::size_t start = 0;
    // The "<=" also handles the text after the last separator, so "*idn?;x" yields "*IDN?" then
    // "X", and an empty message yields one empty command.
    while (start <= message.size()) {
        std::size_t end = std::min(message.find_first_of(";\n", start), message.size());
        std::string command = upper(trimmed(message.substr(start, end - start)));
        if (command == "*IDN?")
            answer += identity + "\n";
        start = end + 1;
    }
    return answer;
}

void loopback_instrument_t::store(const std::string& message)
{
    // The count rises even when nothing is stored, so the first stored file is iqda_0001.bin.
    ++stored_;
    if (store_dir.empty())
        return;
    char name[32];
    std::snprintf(name, sizeof(name), "iqda_%04zu.bin", stored_);
    std::string path = store_dir + "/" + name;
    // Written under a temporary name first, so a reader never sees half a message.
    std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(message.data(), static_cast<std::streamsize>(message.size()));
        if (!out.flush()) {
            std::cerr << "loopback instrument: cannot write " << part << std::endl;
            return;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0)
        std::cerr << "loopback instrument: cannot rename " << part << std::endl;
}

} // namespace brimvale_tools
