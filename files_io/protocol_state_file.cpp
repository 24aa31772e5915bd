/*
 * Saves and recalls the configuration pages as a ZIP archive built and read in memory. Saving asks
 * each configuration for its XML section, re-parses a copy under the same limits a recall applies,
 * adds the digest check text and hands the archive to an atomic file save. Loading reads the whole
 * regular file, has the zip entry guard bound both entries before they are inflated, matches the
 * digest, then parses with markup, root, depth and section limits. Every configuration is created
 * and loaded into a side list, and only when all of them succeed are the old entries deleted and
 * swapped out, so a failed recall leaves cfg_list and current_tab_index as they were.
 */
#include "protocol_state_file.h"

#include "atomic_file_save.h"
#include "md5_digest.h"
#include "regular_file_reader.h"
#include "signal_lib/lib_out_of_memory_watch.h"
#include "signal_lib/lib_report.h"
#include "zip_entry_guard.h"

#include <QtCore/QBuffer>
#include <QtGui/private/qzipreader_p.h>
#include <QtGui/private/qzipwriter_p.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>

namespace dsq {

namespace {

// A document whose root element has any other name is refused by parse_document.
const char* const k_root_name = "Brimvale";
const char* const k_section_name = "ProtocolConfiguration";
// Each message is printed directly in front of the path, so each ends in its own separator.
const char* const k_message_format = "The file format is incorrect:";
const char* const k_message_check = "Check failure:";
const char* const k_message_open = "could not open the file :";
const char* const k_message_write = "could not write the file :";

// Standard entity expansion, CDATA kept, attribute values whitespace-normalised, line ends and
// whitespace-only element text kept as written, so every saved text reads back identical.
constexpr unsigned k_parse_options =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wnorm_attribute | pugi::parse_ws_pcdata_single;

// The state-file code reports on standard error.
void write_error_line(const std::string& text, const std::string& path)
{
    // The text and the path are joined with nothing between them.
    std::cerr << text << path << std::endl;
}

// Appends each piece pugixml writes to a borrowed string, which must outlive the writer;
// build_document clears it before saving into it.
struct string_writer_t : pugi::xml_writer {
    explicit string_writer_t(std::string& out) : text(out) {}
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string& text;
};

// The whole file, unless it is larger than the archive limit or not a regular file (a pipe or a
// device would never end). why is empty for a file that cannot be opened at all; shown says why
// in every case.
bool read_archive_file(const std::string& path, QByteArray& bytes, std::string& why, std::string& shown)
{
    regular_file_reader_t file;
    std::string content;
    if (!file.open(path)) {
        // why stays empty when the file cannot be opened at all, so with_reason prints only the
        // path; shown is filled in both cases.
        if (file.not_regular())
            why = file.error();
        shown = file.not_regular() ? "it is " + file.error() : "it cannot be opened (" + file.error() + ")";
        return false;
    }
    // read_all refuses a file larger than the cap, including one that grows past it while it is
    // read.
    if (!file.read_all(protocol_state_file_t::k_max_archive_bytes, content)) {
        why = file.error();
        shown = file.error();
        return false;
    }
    // The cap is about 65 MiB plus 64 KiB, so the size fits in an int.
    bytes = QByteArray(content.data(), int(content.size()));
    return true;
}

// The two entries, each read with QZipReader::fileData once the guard found it bounded. damaged
// tells a ZIP archive cut short (or broken) from a file that never was one.
bool read_entries(const QByteArray& archive, QByteArray& document, QByteArray& check_text, bool& damaged)
{
    // Reset first, so every false return carries a defined value.
    damaged = false;
    // The guard only ever sees input within the archive cap.
    if (std::uint64_t(archive.size()) > protocol_state_file_t::k_max_archive_bytes)
        return false;
    const zip_entry_guard_t guard(archive);
    // A file that starts like an archive but whose central directory cannot be read counts as
    // damaged; any other refusal counts as not a state file.
    damaged = guard.starts_as_archive() && !guard.directory_ok();
    std::uint64_t document_bytes = 0;
    std::uint64_t check_bytes = 0;
    // Both entries must be present and within their own caps before anything is inflated.
    if (!guard.check_entry(protocol_state_file_t::k_document_entry, protocol_state_file_t::k_max_document_bytes,
                           document_bytes) ||
        !guard.check_entry(protocol_state_file_t::k_check_entry, protocol_state_file_t::k_max_check_text_bytes,
                           check_bytes) ||
        document_bytes + check_bytes > protocol_state_file_t::k_max_total_bytes)
        return false;
    QBuffer device;
    device.setData(archive);
    if (!device.open(QIODevice::ReadOnly))
        return false;
    const QZipReader reader(&device);
    document = reader.fileData(QString::fromLatin1(protocol_state_file_t::k_document_entry));
    check_text = reader.fileData(QString::fromLatin1(protocol_state_file_t::k_check_entry));
    // The inflated sizes must equal what the guard found, so a short or failed inflate is refused
    // instead of being read as a smaller entry.
    return std::uint64_t(document.size()) == document_bytes && std::uint64_t(check_text.size()) == check_bytes;
}

// The check passes when the document's digest stands between the entry name and the first ";"
// after it.
bool verify_check_text(const QByteArray& document, const QByteArray& check_text)
{
    const std::string digest = md5_string(document.constData(), std::size_t(document.size()));
    const std::string text(check_text.constData(), std::size_t(check_text.size()));
    // The entry name may stand anywhere in the text. The span runs from it through the first ';'
    // after it.
    const std::size_t name_at = text.find(protocol_state_file_t::k_document_entry);
    if (name_at == std::string::npos)
        return false;
    const std::size_t end_at = text.find(';', name_at);
    if (end_at == std::string::npos)
        return false;
    const std::string span = text.substr(name_at, end_at - name_at + 1);
    // Both values are written to the report for diagnosis.
    report_line("md5Value = ", digest);
    report_line("effective = ", span);
    // The digest only has to appear somewhere in the span. For the text build_check_text makes,
    // the span is the whole text and contains the digest.
    return span.find(digest) != std::string::npos;
}

// Elements and attributes cost memory once parsed; every one needs a '<' or a '='.
bool markup_within_limit(const QByteArray& document)
{
    // Counts raw characters rather than parsed nodes, so a '<' or '=' inside text or values also
    // counts. The count can only be too high, never too low. For example, <a b="1"/> counts 2.
    std::uint64_t markup = 0;
    for (const char c : document)
        markup += (c == '<' || c == '=') ? 1 : 0;
    return markup <= protocol_state_file_t::k_max_markup;
}

struct depth_walker_t : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node&) override
    {
        // Traversal stops at the first node whose depth reaches k_max_depth.
        too_deep = depth() >= int(protocol_state_file_t::k_max_depth);
        return !too_deep;
    }
    bool too_deep = false;
};

// Parses in place (the document bytes stay alive with doc) and refuses absurd nesting or section
// counts before anything walks the sections. why says what was refused.
bool parse_document(QByteArray& document, pugi::xml_document& doc, std::string& why)
{
    // Checked before parsing, because parsing allocates memory for every node.
    if (!markup_within_limit(document)) {
        why = "the document holds more than " + std::to_string(protocol_state_file_t::k_max_markup) +
              " elements and attributes";
        return false;
    }
    // Taken before the in-place parse rewrites the buffer, to tell a nested archive from other
    // malformed text.
    const bool zip = document.startsWith("PK\x03\x04");
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(document.data(), std::size_t(document.size()), k_parse_options, pugi::encoding_auto);
    if (!parsed) {
        why = zip ? std::string("the document is a ZIP archive, not XML")
                  : "the document is not well-formed XML (" + std::string(parsed.description()) + " at byte " +
                        std::to_string(parsed.offset) + ")";
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), k_root_name) != 0) {
        // The name comes from outside: shown short and without control characters.
        std::string name;
        // At most 40 characters are kept, with every byte below 0x20 replaced by a space.
        for (const char* c = root.name(); *c != '\0' && name.size() < 40; ++c)
            name.push_back(static_cast<unsigned char>(*c) < 0x20 ? ' ' : *c);
        why = "the document's root element is \"" + name + "\", not \"" + k_root_name + "\"";
        return false;
    }
    depth_walker_t walker;
    doc.traverse(walker);
    if (walker.too_deep) {
        why = "the document nests deeper than " + std::to_string(protocol_state_file_t::k_max_depth) + " levels";
        return false;
    }
    // Counts every element child of the list. The loader accepts only some of them, so this is an
    // upper bound.
    std::size_t sections = 0;
    for (const pugi::xml_node child : root.child("ProtocolConfigurationList").children())
        sections += child.type() == pugi::node_element ? 1 : 0;
    if (sections > protocol_state_file_t::k_max_sections) {
        why = "the document holds more than " + std::to_string(protocol_state_file_t::k_max_sections) + " sections";
        return false;
    }
    return true;
}

// "<text><path>", or "<text><path> (<why>)" when there is a reason to give.
std::string with_reason(const std::string& path, const std::string& why)
{
    return why.empty() ? path : path + " (" + why + ")";
}

} // namespace

std::string md5_string(const char* bytes, std::size_t count)
{
    return md5_digest_t::to_hex(md5_digest_t::digest(reinterpret_cast<const std::uint8_t*>(bytes), count,
                                                     md5_digest_t::k_rfc_start_word,
                                                     md5_digest_t::word_load_t::sign_extended));
}

// Gives "AutoXmlFileName.xml: md5 value =<digest>;", the form verify_check_text looks for.
std::string protocol_state_file_t::build_check_text(const std::string& document)
{
    return std::string(k_document_entry) + ": md5 value =" + md5_string(document.data(), document.size()) + ";";
}

bool protocol_state_file_t::build_document(std::string& document) const
{
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    declaration.append_attribute("standalone").set_value("yes");
    pugi::xml_node root = doc.append_child(k_root_name);
    root.append_attribute("SoftwareVersion").set_value(k_software_version);
    // The tab index is stored as element text. A recall reads it back with 0 as the default.
    root.append_child("CurrentTabIndex").text().set(current_tab_index);
    pugi::xml_node list = root.append_child("ProtocolConfigurationList");
    for (cfg_protocol_base_t* config : cfg_list) {
        pugi::xml_node section = list.append_child(k_section_name);
        // A tab without a configuration still gets a section naming the empty protocol type, so
        // the positions of the tabs after it survive a recall.
        if (config == nullptr)
            section.append_attribute("ProtocolType").set_value(get_protocol_type_name(protocol_type::empty).c_str());
        else if (!config->save_state(section))
            return false;
    }
    document.clear();
    string_writer_t writer(document);
    // Tab-indented UTF-8. The parse options of the reader keep this text as written.
    doc.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    return true;
}

bool protocol_state_file_t::save_state_file() const
{
    try {
        std::string document;
        if (!build_document(document)) {
            write_error_line("protocol_state_file_t::save_state_file Report: a configuration could not write its "
                             "section: ",
                             file_name);
            return false;
        }
        // The reader's limits hold for what is written, so the file can always be recalled.
        QByteArray copy(document.data(), int(std::min<std::size_t>(document.size(), k_max_document_bytes)));
        pugi::xml_document parsed;
        std::string why;
        if (document.size() > k_max_document_bytes || !parse_document(copy, parsed, why)) {
            write_error_line("protocol_state_file_t::save_state_file Report: the document exceeds what a recall "
                             "accepts: ",
                             file_name);
            return false;
        }
        // The digest is taken over exactly the bytes stored in the document entry.
        const std::string check_text = build_check_text(document);
        QByteArray archive;
        {
            QBuffer device(&archive);
            device.open(QIODevice::WriteOnly);
            QZipWriter writer(&device);
            writer.addFile(QString::fromLatin1(k_document_entry), QByteArray(document.data(), int(document.size())));
            writer.addFile(QString::fromLatin1(k_check_entry), QByteArray(check_text.data(), int(check_text.size())));
            writer.close();
            // A writer failure is reported with the open message.
            if (writer.status() != QZipWriter::NoError) {
                write_error_line(k_message_open, file_name);
                return false;
            }
        }
        // Written beside the target and renamed over it only when complete.
        file_save_error_t error;
        if (!save_file_atomically(file_name, archive.constData(), std::size_t(archive.size()), error)) {
            // error.opened picks the message: "could not write" when the file was opened, "could
            // not open" otherwise.
            write_error_line(error.opened ? k_message_write : k_message_open, file_name + ": " + error.reason);
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        write_error_line(std::string("protocol_state_file_t::save_state_file Report: ") + failure.what() + ": ",
                         file_name);
        return false;
    }
}

bool protocol_state_file_t::load_state_file(protocol_config_creator_t create_config)
{
    QByteArray archive;
    // Cleared so the text of an earlier failure does not remain after this call.
    load_error.clear();
    try {
        std::string why;
        // load_error gets the text from shown, while the printed line uses why.
        if (!read_archive_file(file_name, archive, why, load_error)) {
            write_error_line(k_message_format, with_reason(file_name, why));
            return false;
        }
    } catch (const std::exception& failure) {
        write_error_line(std::string("protocol_state_file_t::load_state_file Report: ") + failure.what() + ": ",
                         file_name);
        load_error = failure.what();
        return false;
    }
    // load_state_archive clears load_error again and fills it in on failure.
    return load_state_archive(archive, create_config);
}

bool protocol_state_file_t::load_state_archive(const QByteArray& archive, protocol_config_creator_t create_config)
{
    load_error.clear();
    try {
        QByteArray document;
        QByteArray check_text;
        bool damaged = false;
        if (!read_entries(archive, document, check_text, damaged)) {
            write_error_line(k_message_format, file_name);
            load_error = damaged ? "it is damaged or truncated" : "it is not a state file";
            return false;
        }
        // A document whose digest does not match is never parsed.
        if (!verify_check_text(document, check_text)) {
            write_error_line(k_message_check, file_name);
            load_error = "its check code does not match its content";
            return false;
        }
        pugi::xml_document doc;
        std::string why;
        if (!parse_document(document, doc, why)) {
            write_error_line(k_message_format, with_reason(file_name, why));
            load_error = why.empty() ? "it is not a state file" : "it is not a state file (" + why + ")";
            return false;
        }
        const pugi::xml_node root = doc.document_element();
        // A different version only warns; the recall goes on.
        if (std::strcmp(root.attribute("SoftwareVersion").value(), k_software_version) != 0)
            std::cerr << "Warning: Software Version Not Equal!" << std::endl;

        std::vector<std::unique_ptr<cfg_protocol_base_t>> recalled;
        std::vector<pugi::xml_node> sections;
        std::uint64_t elements = 0;
        // Non-element nodes, other element names and unknown protocol texts are skipped and take
        // no tab position.
        for (const pugi::xml_node section : root.child("ProtocolConfigurationList").children()) {
            int code = protocol_type::empty;
            if (section.type() != pugi::node_element || std::strcmp(section.name(), k_section_name) != 0 ||
                !get_protocol_type_by_name(section.attribute("ProtocolType").value(), &code))
                continue;
            // Without a creator every accepted section gives a null entry.
            recalled.push_back(create_config ? create_config(code) : nullptr);
            sections.push_back(section);
            // The total only has to show that the cap was passed, so adding stops once it has
            // been.
            if (recalled.back() && elements <= cfg_protocol_base_t::k_max_state_resource_elements)
                elements += recalled.back()->get_state_element_bound(section);
        }
        // Each section within its own cap could still add up to more than memory holds.
        if (elements > cfg_protocol_base_t::k_max_state_resource_elements) {
            load_error = "its sections together hold more than " +
                         std::to_string(cfg_protocol_base_t::k_max_state_resource_elements) + " resource elements";
            write_error_line(k_message_format, with_reason(file_name, load_error));
            return false;
        }
        for (std::size_t i = 0; i < recalled.size(); ++i) {
            // A section that cannot be read fails the recall: a half-recalled page would look
            // like the saved one and is not. So does one read short of memory.
            const lib_out_of_memory_watch_t memory;
            if (recalled[i] && (!recalled[i]->load_state(sections[i]) || memory.seen())) {
                load_error = "its \"" + std::string(sections[i].attribute("ProtocolType").value()) +
                             "\" section could not be read";
                write_error_line(k_message_format, with_reason(file_name, load_error));
                return false;
            }
        }
        // A missing or unreadable index gives 0.
        const unsigned tab_index = root.child("CurrentTabIndex").text().as_uint(0);

        // Nothing below fails: the earlier configurations go and the recalled ones take their place.
        std::vector<cfg_protocol_base_t*> list(recalled.size(), nullptr);
        // Ownership leaves the unique pointers only here, after every section loaded. Any earlier
        // return still frees the new configurations.
        for (std::size_t i = 0; i < recalled.size(); ++i)
            list[i] = recalled[i].release();
        clear_cfg_list();
        cfg_list.swap(list);
        // An index outside the list falls back to 0. For example, 5 with three configurations
        // gives 0.
        current_tab_index = tab_index < cfg_list.size() ? tab_index : 0;
        return true;
    } catch (const std::exception& failure) {
        write_error_line(std::string("protocol_state_file_t::load_state_file Report: ") + failure.what() + ": ",
                         file_name);
        load_error = failure.what();
        return false;
    }
}

void protocol_state_file_t::clear_cfg_list()
{
    // Every entry is deleted; deleting a null entry does nothing.
    for (cfg_protocol_base_t* config : cfg_list)
        delete config;
    cfg_list.clear();
}

} // namespace dsq
