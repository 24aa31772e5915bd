#pragma once
// ".state" (one page) and ".project" (all pages) files: a ZIP archive holding the XML document
// "AutoXmlFileName.xml" with one "ProtocolConfiguration" section per configuration, and the check
// text "Md5CheckoutCode.txt" with the document's digest. Everything is built and read in memory:
// no working files, no change of the current directory. Failures give false and
// one line on standard error that names the file and, where there is one, the reason.
#include "cfg_protocol_base.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dsq {

// Makes a configuration with default parameters for a protocol type code, or null (code 0, or a
// protocol without configuration). The reader calls it once per stored section; the protocol
// factory, which lives above the engines, supplies it.
using protocol_config_creator_t = std::unique_ptr<cfg_protocol_base_t> (*)(int protocol_type);

// The check-text digest of bytes: MD5 with every message byte sign-extended into its word and a
// 32-bit length field, as 32 lower-case hexadecimal digits. Equals RFC 1321 for bytes below 0x80.
std::string md5_string(const char* bytes, std::size_t count);

struct protocol_state_file_t {
    // Names inside the archive and fixed texts of the document.
    static constexpr const char* k_document_entry = "AutoXmlFileName.xml";
    static constexpr const char* k_check_entry = "Md5CheckoutCode.txt";
    static constexpr const char* k_software_version = "2.0.0.1.2";
    // Limits for archives from outside: the archive file, each entry's inflated size, the two
    // entries together, the XML markup (elements and attributes), the sections, the nesting.
    static constexpr std::uint64_t k_max_document_bytes = 64ull << 20;
    static constexpr std::uint64_t k_max_check_text_bytes = 64ull << 10;
    static constexpr std::uint64_t k_max_total_bytes = k_max_document_bytes + k_max_check_text_bytes;
    static constexpr std::uint64_t k_max_archive_bytes = k_max_total_bytes + (1ull << 20);
    static constexpr std::uint64_t k_max_markup = 1ull << 20;
    static constexpr std::size_t k_max_sections = 256;
    static constexpr unsigned k_max_depth = 64;

    // Recalled configurations belong to one record at a time: a copy could release them twice.
    protocol_state_file_t() = default;
    protocol_state_file_t(const protocol_state_file_t&) = delete;
    protocol_state_file_t& operator=(const protocol_state_file_t&) = delete;
    protocol_state_file_t(protocol_state_file_t&&) = default;
    protocol_state_file_t& operator=(protocol_state_file_t&&) = default;

    // Path of the archive, in the local 8-bit encoding.
    std::string file_name;
    // Writing: the configurations in tab order (borrowed), null for a tab without one. Reading:
    // the recalled configurations, which then belong to the caller (see clear_cfg_list).
    std::vector<cfg_protocol_base_t*> cfg_list;
    // Index into cfg_list of the current tab.
    std::uint32_t current_tab_index = 0;
    // Why the last load failed, in plain words for a message box ("its check code does not match
    // its content"); empty after a load that succeeded.
    std::string load_error;

    // Writes the archive file_name from cfg_list and current_tab_index. True only when the whole
    // archive is in place: it is written beside the target and renamed over it, so a failure
    // leaves any earlier file untouched and names the path and the system's reason.
    bool save_state_file() const;

    // Reads the archive file_name. On true cfg_list holds one entry per stored section whose
    // protocol text is known (null for "Empty Protocol" and for codes create_config does not make),
    // in document order, and current_tab_index is a valid index or 0. The configurations the list
    // held before are deleted then. Only regular files are read. A section that its configuration
    // refuses fails the whole recall. On false the record is unchanged.
    bool load_state_file(protocol_config_creator_t create_config);

    // The same on an archive already in memory; file_name only names it in messages.
    bool load_state_archive(const QByteArray& archive, protocol_config_creator_t create_config);

    // Deletes every configuration of the list and empties it.
    void clear_cfg_list();

    // The document and the check text that save_state_file stores (false when a configuration
    // could not write its section).
    bool build_document(std::string& document) const;
    static std::string build_check_text(const std::string& document);
};

} // namespace dsq
