#pragma once
// Fixtures of the state-file suites: a small configuration that stores two values, archives built
// in memory (through QZipWriter, or byte by byte where the headers must lie), deflate streams and
// capture of standard error.
#include "cfg_protocol_base.h"
#include "protocol_state_file.h"
#include "test_support.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/private/qzipwriter_p.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace state_test {

// A configuration of any protocol code with a name and a count, counting its live instances. A
// section holding a "Refuse" element is refused, as a configuration refuses a malformed one.
class test_cfg_t : public dsq::cfg_protocol_base_t {
public:
    explicit test_cfg_t(int code_) : code(code_) { ++live(); }
    ~test_cfg_t() override { --live(); }
    static int& live()
    {
        static int count = 0;
        return count;
    }

    bool generate_iq_data(dsq::lib_iq_data_arr_t& iq) override
    {
        iq.clear();
        return false;
    }
    bool save_waveform_file(const std::string&) override { return false; }
    bool download_waveform_to_instrument() override { return false; }
    void preset() override
    {
        name.clear();
        count = 0;
    }
    bool save_state(pugi::xml_node element) override
    {
        if (fail_save || std::strcmp(element.name(), "ProtocolConfiguration") != 0)
            return false;
        element.append_attribute("ProtocolType").set_value(dsq::get_protocol_type_name(code).c_str());
        element.append_child("WaveformName").text().set(name.c_str());
        element.append_child("Count").text().set(count);
        return true;
    }
    bool load_state(pugi::xml_node element) override
    {
        int stored = -1;
        if (std::strcmp(element.name(), "ProtocolConfiguration") != 0 ||
            !dsq::get_protocol_type_by_name(element.attribute("ProtocolType").value(), &stored) || stored != code ||
            element.child("Refuse"))
            return false;
        ++loads();
        name = element.child("WaveformName").text().get();
        count = element.child("Count").text().as_int(0);
        return true;
    }
    // A section's "Elements" stands for the resource elements its texts would build.
    std::uint64_t get_state_element_bound(pugi::xml_node element) const override
    {
        return element.child("Elements").text().as_ullong(0);
    }
    static int& loads()
    {
        static int count = 0;
        return count;
    }

    int code;
    std::string name;
    int count = 0;
    bool fail_save = false;
};

// The creator handed to the reader: a test configuration for codes 1 to 9.
inline std::unique_ptr<dsq::cfg_protocol_base_t> create_test_config(int code)
{
    if (code < 1 || code > 9)
        return nullptr;
    return std::make_unique<test_cfg_t>(code);
}

inline test_cfg_t* as_test_cfg(dsq::cfg_protocol_base_t* config)
{
    return dynamic_cast<test_cfg_t*>(config);
}

// Runs fn and returns what it wrote to standard error.
inline std::string capture_stderr(const std::function<void()>& fn)
{
    std::cerr.flush();
    testing::internal::CaptureStderr();
    fn();
    std::cerr.flush();
    return testing::internal::GetCapturedStderr();
}

inline QByteArray to_bytes(const std::string& text)
{
    return QByteArray(text.data(), int(text.size()));
}

inline void write_file(const std::string& path, const QByteArray& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

inline QByteArray read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return to_bytes(text.str());
}

// An archive with the given entries, in order, written by QZipWriter.
inline QByteArray make_archive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    QByteArray archive;
    QBuffer device(&archive);
    device.open(QIODevice::WriteOnly);
    QZipWriter writer(&device);
    for (const auto& entry : entries)
        writer.addFile(QString::fromStdString(entry.first), to_bytes(entry.second));
    writer.close();
    return archive;
}

// The archive the writer would make for this document (correct check text).
inline QByteArray archive_for_document(const std::string& document)
{
    return make_archive({{"AutoXmlFileName.xml", document},
                         {"Md5CheckoutCode.txt", dsq::protocol_state_file_t::build_check_text(document)}});
}

// Raw deflate (no zlib header), as ZIP entries hold it.
inline std::string deflate_raw(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A raw deflate stream of `mebibytes` MiB of zero bytes, built from one fully flushed 1 MiB block
// repeated (each such block stands alone), so gigabytes cost a few megabytes and no time.
inline std::string deflate_zero_mebibytes(std::size_t mebibytes)
{
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string block(deflateBound(&stream, uLong(zeros.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(&block[0]);
    stream.avail_out = uInt(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(block.size() - stream.avail_out);
    std::string out;
    out.reserve(block.size() * mebibytes + 16);
    for (std::size_t i = 0; i < mebibytes; ++i)
        out += block;
    out += std::string("\x03\x00", 2);   // final empty fixed-Huffman block
    deflateEnd(&stream);
    return out;
}

// One entry of a hand-made archive: every header field as given, true or not.
struct raw_entry_t {
    std::string name;
    std::string data;                // bytes as stored (already deflated for method 8)
    std::uint32_t method = 8;
    std::uint32_t compressed = 0;    // sizes written into both headers
    std::uint32_t declared = 0;
    std::uint32_t flags = 0;
    std::uint32_t version_needed = 20;
    std::string local_extra;         // extra field of the local record only
    bool descriptor = false;         // sizes after the data (flag bit 3), zeros in the local record
};

inline raw_entry_t raw_deflated(const std::string& name, const std::string& content)
{
    raw_entry_t entry;
    entry.name = name;
    entry.data = deflate_raw(content);
    entry.compressed = std::uint32_t(entry.data.size());
    entry.declared = std::uint32_t(content.size());
    return entry;
}

inline raw_entry_t raw_stored(const std::string& name, const std::string& content)
{
    raw_entry_t entry;
    entry.name = name;
    entry.data = content;
    entry.method = 0;
    entry.compressed = entry.declared = std::uint32_t(content.size());
    entry.version_needed = 10;
    return entry;
}

inline void put16(std::string& out, std::uint32_t value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

inline void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// Local records and data, then the central directory and its end record with the comment. A
// prefix goes before the first local record (offsets count from the start of the whole file).
inline QByteArray make_raw_archive(const std::vector<raw_entry_t>& entries, const std::string& comment = "",
                                   const std::string& prefix = "")
{
    std::string out = prefix;
    std::vector<std::uint32_t> offsets;
    for (const raw_entry_t& e : entries) {
        offsets.push_back(std::uint32_t(out.size()));
        put32(out, 0x04034b50u);
        put16(out, e.version_needed);
        put16(out, e.flags | (e.descriptor ? 8u : 0u));
        put16(out, e.method);
        put32(out, 0);   // time and date
        put32(out, 0);   // crc
        put32(out, e.descriptor ? 0 : e.compressed);
        put32(out, e.descriptor ? 0 : e.declared);
        put16(out, std::uint32_t(e.name.size()));
        put16(out, std::uint32_t(e.local_extra.size()));
        out += e.name + e.local_extra + e.data;
        if (e.descriptor) {
            put32(out, 0x08074b50u);
            put32(out, 0);
            put32(out, e.compressed);
            put32(out, e.declared);
        }
    }
    const std::uint32_t directory_at = std::uint32_t(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const raw_entry_t& e = entries[i];
        put32(out, 0x02014b50u);
        put16(out, 20);
        put16(out, e.version_needed);
        put16(out, e.flags | (e.descriptor ? 8u : 0u));
        put16(out, e.method);
        put32(out, 0);
        put32(out, 0);
        put32(out, e.compressed);
        put32(out, e.declared);
        put16(out, std::uint32_t(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, offsets[i]);
        out += e.name;
    }
    const std::uint32_t directory_bytes = std::uint32_t(out.size()) - directory_at;
    put32(out, 0x06054b50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(entries.size()));
    put16(out, std::uint32_t(entries.size()));
    put32(out, directory_bytes);
    put32(out, directory_at);
    put16(out, std::uint32_t(comment.size()));
    out += comment;
    return to_bytes(out);
}

// The outcome of one recall: result, both output streams, the record afterwards.
struct recall_t {
    bool ok = false;
    std::string out;
    std::string err;
};

// Recalls record.file_name (or the archive given) with the test creator.
inline recall_t recall(dsq::protocol_state_file_t& record, const QByteArray* archive = nullptr)
{
    recall_t result;
    result.out = brimvale_test::capture_stdout([&] {
        result.err = capture_stderr([&] {
            result.ok = archive ? record.load_state_archive(*archive, create_test_config)
                                : record.load_state_file(create_test_config);
        });
    });
    return result;
}

} // namespace state_test
