// Archives made to hurt the reader: foreign entry names, sizes that lie, bombs, truncation, foreign
// files and absurd documents. Every one is refused (or its extra entries ignored) without writing
// anything, without large memory and without long work.
#include "state_file_test_support.h"
#include "zip_entry_guard.h"

#include <QtGui/private/qzipreader_p.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace state_test;
using dsq::protocol_state_file_t;

namespace {

// A minimal document holding one section of type "Toolkit", so a recall that succeeds leaves
// exactly one configuration in cfg_list, which most tests below assert.
const std::string k_document = "<?xml version=\"1.0\"?>\n<Brimvale SoftwareVersion=\"2.0.0.1.2\">"
                               "<CurrentTabIndex>0</CurrentTabIndex><ProtocolConfigurationList>"
                               "<ProtocolConfiguration ProtocolType=\"Toolkit\"/>"
                               "</ProtocolConfigurationList></Brimvale>\n";

std::string check_text()
{
    // The check text comes from the class's own build_check_text over the same bytes, so it always
    // matches the document entry; a test that changes the document must build a new check text
    // from it.
    return protocol_state_file_t::build_check_text(k_document);
}

raw_entry_t document_entry()
{
    // Deflated entry under the name the reader looks for; tests copy it and alter one field, so
    // every other field stays consistent with the document.
    return raw_deflated("AutoXmlFileName.xml", k_document);
}

raw_entry_t check_entry()
{
    return raw_deflated("Md5CheckoutCode.txt", check_text());
}

std::string current_folder()
{
    // Read before and after a recall to show that reading an archive never changes the process's
    // working folder.
    return std::filesystem::current_path().string();
}

// Counts the configurations the reader asks for.
int g_created = 0;
// Wraps create_test_config and counts each call in g_created, so a test can tell whether any
// section reached creation before a refusal.
std::unique_ptr<dsq::cfg_protocol_base_t> counting_creator(int code)
{
    ++g_created;
    return create_test_config(code);
}

// Resets the counter, then runs load_state_archive with stdout silenced and stderr captured;
// refusals are printed to stderr, so err is empty exactly when nothing was reported.
bool recall_counting(const QByteArray& archive, protocol_state_file_t& record, std::string* err = nullptr)
{
    g_created = 0;
    bool ok = false;
    const std::string printed = capture_stderr([&] {
        brimvale_test::capture_stdout([&] { ok = record.load_state_archive(archive, counting_creator); });
    });
    if (err)
        *err = printed;
    return ok;
}

} // namespace

// The archive mixes names that climb out of its folder, an absolute path and a second document
// under "../AutoXmlFileName.xml"; only the plain names may be read, and nothing may be written
// anywhere.
TEST(StateFileHostile, ForeignEntriesAreIgnoredAndNothingIsWritten)
{
    brimvale_test::temp_dir_t folder;
    // The process id keeps parallel runs from sharing, and so from finding, each other's absolute
    // file.
    const std::string absolute = "/tmp/brimvale-absolute-" + std::to_string(getpid()) + ".txt";
    const std::string archive_path = folder.file("inner/hostile.state");
    // The archive sits one level down, so "../escaped.txt" resolved against its folder would land
    // in the temp folder's root, where a later check looks.
    std::filesystem::create_directory(folder.file("inner"));
    write_file(archive_path,
               make_archive({{"../escaped.txt", "up"},
                             {absolute, "absolute"},
                             {"sub/../../../escaped2.txt", "deep"},
                             {"AutoXmlFileName.xml", k_document},
                             {"Md5CheckoutCode.txt", check_text()},
                             {"../AutoXmlFileName.xml", "<Other/>"}}));
    const std::string before = current_folder();
    protocol_state_file_t record;
    record.file_name = archive_path;
    const recall_t result = recall(record);
    ASSERT_TRUE(result.ok) << result.err;
    // One configuration means the plain document was taken, not the "<Other/>" text stored under
    // the climbing name.
    ASSERT_EQ(record.cfg_list.size(), 1u);
    record.clear_cfg_list();
    EXPECT_EQ(current_folder(), before);
    EXPECT_FALSE(std::filesystem::exists(absolute));
    EXPECT_FALSE(std::filesystem::exists(folder.file("escaped.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("AutoXmlFileName.xml")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("inner/AutoXmlFileName.xml")));
    EXPECT_FALSE(std::filesystem::exists(before + "/AutoXmlFileName.xml"));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        files += entry.is_regular_file() ? 1 : 0;
    // Only the archive itself may exist as a regular file anywhere under the temp folder.
    EXPECT_EQ(files, 1u);
}

TEST(StateFileHostile, StoredEntriesAreAccepted)
{
    // Stored (method 0) entries must load like deflated ones.
    protocol_state_file_t record;
    record.file_name = "stored.state";
    const QByteArray archive = make_raw_archive(
        {raw_stored("AutoXmlFileName.xml", k_document), raw_stored("Md5CheckoutCode.txt", check_text())});
    EXPECT_TRUE(recall(record, &archive).ok);
    EXPECT_EQ(record.cfg_list.size(), 1u);
    record.clear_cfg_list();
}

TEST(StateFileHostile, ArchivesOfOtherWritersAreAccepted)
{
    // Deflate as other tools write it: fixed Huffman codes, several blocks, an empty stored block.
    const auto deflated_with = [](int level, int strategy, int flush_every) {
        raw_entry_t entry = document_entry();
        z_stream stream{};
        // Negative window bits give raw deflate with no zlib header or trailer, the form zip
        // entries hold.
        deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy);
        // Each Z_SYNC_FLUSH adds bytes that deflateBound does not count, hence the 256 spare
        // bytes.
        std::string out(deflateBound(&stream, uLong(k_document.size())) + 256, '\0');
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = uInt(out.size());
        // Feeds flush_every bytes per call; with 7, every 7 bytes end a block with a sync flush,
        // giving many short blocks, and only the last call finishes the stream.
        for (std::size_t at = 0; at < k_document.size(); at += std::size_t(flush_every)) {
            const std::size_t take = std::min(std::size_t(flush_every), k_document.size() - at);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(k_document.data() + at));
            stream.avail_in = uInt(take);
            deflate(&stream, at + take < k_document.size() ? Z_SYNC_FLUSH : Z_FINISH);
        }
        // total_out is the real compressed length, so the buffer is cut to it before being stored.
        out.resize(stream.total_out);
        deflateEnd(&stream);
        entry.data = out;
        // Only the compressed size changes; the data still inflates to k_document, so the declared
        // size from document_entry stays right.
        entry.compressed = std::uint32_t(out.size());
        return entry;
    };
    raw_entry_t with_descriptor = document_entry();
    with_descriptor.descriptor = true;
    raw_entry_t check_with_descriptor = check_entry();
    check_with_descriptor.descriptor = true;
    raw_entry_t with_local_extra = document_entry();
    // Nine extra bytes in the local header move the start of the data, so the reader must skip the
    // local extra field to find it.
    with_local_extra.local_extra = std::string("UT\x05\x00\x03\x01\x02\x03\x04", 9);

    // Level 0 with a chunk of 1000 bytes makes stored deflate blocks in a single finishing call,
    // and the last case puts a folder, an empty file and the check text before the document.
    const struct {
        const char* what;
        std::vector<raw_entry_t> entries;
        std::string comment;
    } cases[] = {
        {"stored, version 1.0", {raw_stored("AutoXmlFileName.xml", k_document), check_entry()}, ""},
        {"sizes in data descriptors", {with_descriptor, check_with_descriptor}, ""},
        {"local extra field", {with_local_extra, check_entry()}, ""},
        {"archive comment", {document_entry(), check_entry()}, "made elsewhere"},
        {"fixed Huffman codes in flushed blocks", {deflated_with(1, Z_FIXED, 7), check_entry()}, ""},
        {"stored deflate blocks", {deflated_with(0, Z_DEFAULT_STRATEGY, 1000), check_entry()}, ""},
        {"check text first, a folder and an empty file",
         {raw_stored("sub/", ""), check_entry(), raw_deflated("empty.txt", ""), document_entry()},
         ""},
    };
    // Each case must load with nothing printed to stderr and one configuration, proving these
    // layouts are read, not only tolerated.
    for (const auto& c : cases) {
        const QByteArray archive = make_raw_archive(c.entries, c.comment);
        protocol_state_file_t record;
        record.file_name = "elsewhere.state";
        const recall_t result = recall(record, &archive);
        EXPECT_TRUE(result.ok) << c.what;
        EXPECT_EQ(result.err, "") << c.what;
        EXPECT_EQ(record.cfg_list.size(), 1u) << c.what;
        record.clear_cfg_list();
    }
}

TEST(StateFileHostile, TheGuardMeasuresTheRecordThatFileDataReads)
{
    // QZipReader decodes stored names from the local 8-bit encoding: a name cut by a zero byte, or
    // led by a byte-order mark, selects the entry before the record of the plain name.
    const std::string aliases[] = {std::string("AutoXmlFileName.xml\0.txt", 24),
                                   "\xEF\xBB\xBF"
                                   "AutoXmlFileName.xml"};
    // Longer than and different from k_document, so the measured size shows which record the guard
    // read.
    const std::string other = "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>0</CurrentTabIndex>"
                              "<ProtocolConfigurationList/><!-- a longer document than the plain one --></Brimvale>";
    // 64 MiB of zeros, far above the 1 MiB limit (1 << 20 = 1048576) passed to check_entry below.
    const std::string bomb = deflate_zero_mebibytes(64);
    for (const std::string& alias : aliases) {
        // An honest entry under the alias: the guard reports what fileData returns.
        const QByteArray archive = make_raw_archive({raw_deflated(alias, other), document_entry(), check_entry()});
        QBuffer device;
        device.setData(archive);
        device.open(QIODevice::ReadOnly);
        // Establishes the premise: QZipReader's fileData really returns the alias's content for
        // the plain name.
        ASSERT_EQ(QZipReader(&device).fileData("AutoXmlFileName.xml").toStdString(), other);
        std::uint64_t size = 0;
        // The guard must size the same record, here other.size(), not the plain entry that
        // follows.
        EXPECT_TRUE(dsq::zip_entry_guard_t(archive).check_entry("AutoXmlFileName.xml", 1 << 20, size));
        EXPECT_EQ(size, other.size());

        // A bomb under the alias is refused, although a harmless plain entry follows.
        raw_entry_t hidden = document_entry();
        hidden.name = alias;
        hidden.data = bomb;
        hidden.compressed = std::uint32_t(bomb.size());
        const QByteArray hostile = make_raw_archive({hidden, document_entry(), check_entry()});
        EXPECT_FALSE(dsq::zip_entry_guard_t(hostile).check_entry("AutoXmlFileName.xml", 1 << 20, size));
        protocol_state_file_t record;
        record.file_name = "alias.state";
        const recall_t result = recall(record, &hostile);
        EXPECT_FALSE(result.ok);
        // A refusal by the guard carries only the file name, with no reason in parentheses.
        EXPECT_EQ(result.err, "The file format is incorrect:alias.state\n");
    }
}

TEST(StateFileHostile, ArchivesThatWouldInflateWithoutBoundAreRefused)
{
    // 4 GiB of zeros in about 4 MB of deflate data.
    const std::string bomb = deflate_zero_mebibytes(4096);
    raw_entry_t declared_huge = document_entry();
    declared_huge.data = bomb;
    declared_huge.compressed = std::uint32_t(bomb.size());
    // 0xffffffff, the largest 32-bit size, claims 4 GiB outright.
    declared_huge.declared = 0xffffffffu;
    raw_entry_t lying = declared_huge;
    // Declares only the document's size but inflates to 4 GiB, so the reader must stop inflating
    // instead of trusting the declared size.
    lying.declared = std::uint32_t(k_document.size());
    raw_entry_t just_over = document_entry();
    just_over.data = deflate_zero_mebibytes(65);
    just_over.compressed = std::uint32_t(just_over.data.size());
    // 65 << 20 = 68157440 bytes, declared and inflated alike, so only the cap itself can refuse
    // it.
    just_over.declared = std::uint32_t(65u << 20);
    raw_entry_t huge_compressed = document_entry();
    // 0x80000000 bytes is 2 GiB, far beyond the archive that holds the entry.
    huge_compressed.compressed = 0x80000000u;
    raw_entry_t past_the_end = document_entry();
    // The data stays the same, but the declared compressed length now runs 100000 bytes past the
    // archive's end.
    past_the_end.compressed += 100000;
    raw_entry_t stored_over_cap = document_entry();
    stored_over_cap.method = 0;
    stored_over_cap.declared = std::uint32_t(protocol_state_file_t::k_max_document_bytes + 1);
    raw_entry_t big_check = check_entry();
    // One byte over the check text's own cap; it is tried on its own below, since the case table
    // alters only the document entry.
    big_check.data = deflate_raw(std::string(protocol_state_file_t::k_max_check_text_bytes + 1, ';'));
    big_check.compressed = std::uint32_t(big_check.data.size());
    big_check.declared = std::uint32_t(protocol_state_file_t::k_max_check_text_bytes + 1);
    raw_entry_t encrypted = document_entry();
    // Bit 0 of the general purpose flags marks an encrypted entry in the zip format.
    encrypted.flags = 1;
    raw_entry_t newer_format = document_entry();
    newer_format.version_needed = 45;
    raw_entry_t unknown_method = document_entry();
    // Method 12 is neither stored (0) nor deflate (8), the two methods shown accepted above.
    unknown_method.method = 12;
    raw_entry_t corrupt = document_entry();
    // Same length, so every size field stays consistent and only inflation itself fails.
    corrupt.data.assign(corrupt.data.size(), '\xff');

    const struct {
        const char* what;
        raw_entry_t document;
    } cases[] = {
        {"declares 4 GiB", declared_huge},
        {"declares a few bytes, inflates to 4 GiB", lying},
        {"declares and inflates just over the cap", just_over},
        {"compressed size of 2 GiB", huge_compressed},
        {"data past the end of the archive", past_the_end},
        {"stored entry over the cap", stored_over_cap},
        {"encrypted", encrypted},
        {"needs a newer format", newer_format},
        {"unknown method", unknown_method},
        {"corrupt deflate data", corrupt},
    };
    // An intact check entry is paired with each altered document, so each refusal comes from the
    // document entry alone.
    for (const auto& c : cases) {
        const QByteArray archive = make_raw_archive({c.document, check_entry()});
        protocol_state_file_t record;
        record.file_name = "hostile.state";
        const recall_t result = recall(record, &archive);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.err, "The file format is incorrect:hostile.state\n") << c.what;
    }
    const QByteArray archive = make_raw_archive({document_entry(), big_check});
    protocol_state_file_t record;
    record.file_name = "check.state";
    EXPECT_FALSE(recall(record, &archive).ok) << "check text over its cap";
    // The same fields, honest, are read.
    const QByteArray honest = make_raw_archive({document_entry(), check_entry()});
    // The same record, after the refusal above, still loads an honest archive.
    EXPECT_TRUE(recall(record, &honest).ok);
    record.clear_cfg_list();
}

TEST(StateFileHostile, TruncatedOrForeignBytesAreRefused)
{
    const QByteArray archive = archive_for_document(k_document);
    std::vector<QByteArray> inputs;
    // Every prefix, from no bytes to one byte short of the whole archive.
    for (int cut = 0; cut < archive.size(); ++cut)
        inputs.push_back(archive.left(cut));
    // Seven bytes removed from the middle shift every later offset.
    inputs.push_back(archive.left(archive.size() / 2) + archive.mid(archive.size() / 2 + 7));   // a hole
    inputs.push_back(to_bytes("PK\x05\x06 not really an archive"));
    inputs.push_back(to_bytes(std::string(4096, 'A')));
    inputs.push_back(archive + to_bytes("trailing bytes after the end record"));
    // Whole, but behind a foreign header: QZipReader reads nothing from it.
    inputs.push_back(make_raw_archive({document_entry(), check_entry()}, "", "MZ foreign header"));
    QByteArray noise(8192, '\0');
    // A fixed seed makes the noise, and so any failure, the same on every run; the top byte is
    // taken since a linear congruential generator's low bits repeat quickly.
    std::uint32_t state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    inputs.push_back(noise);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        protocol_state_file_t record;
        record.file_name = "cut.state";
        const recall_t result = recall(record, &inputs[i]);
        EXPECT_FALSE(result.ok) << "input " << i << " of " << inputs.size();
        EXPECT_EQ(result.err, "The file format is incorrect:cut.state\n") << "input " << i;
    }
    // An archive file past the archive limit is not read at all.
    brimvale_test::temp_dir_t folder;
    const std::string path = folder.file("large.state");
    write_file(path, archive);
    // The file grows with zero bytes to one past k_max_archive_bytes; the "(the file is too
    // large)" reason tells this refusal apart from a refusal after parsing.
    std::filesystem::resize_file(path, protocol_state_file_t::k_max_archive_bytes + 1);
    protocol_state_file_t record;
    record.file_name = path;
    EXPECT_EQ(recall(record).err, "The file format is incorrect:" + path + " (the file is too large)\n");
}

TEST(StateFileHostile, AbsurdDocumentsAreRefusedBeforeTheSectionsAreRead)
{
    // extra goes between CurrentTabIndex and the list, outside every section, so markup there
    // still counts toward the whole document's limits.
    const auto document = [](const std::string& sections, const std::string& extra = "") {
        return "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>0</CurrentTabIndex>" + extra +
               "<ProtocolConfigurationList>" + sections + "</ProtocolConfigurationList></Brimvale>";
    };
    // depth nested "<a>" elements inside one Toolkit section, all closed in order, so only the
    // depth is unusual.
    const auto nested = [&](std::size_t depth) {
        std::string inner;
        for (std::size_t i = 0; i < depth; ++i)
            inner += "<a>";
        for (std::size_t i = 0; i < depth; ++i)
            inner += "</a>";
        return document("<ProtocolConfiguration ProtocolType=\"Toolkit\">" + inner + "</ProtocolConfiguration>");
    };
    const auto sections = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += "<ProtocolConfiguration ProtocolType=\"Empty Protocol\"/>";
        return document(text);
    };
    std::string many_elements;
    // The loop runs k_max_markup + 1 times, one element past the limit before the document's own
    // markup is even counted.
    for (std::uint64_t i = 0; i <= protocol_state_file_t::k_max_markup; ++i)
        many_elements += "<x/>";
    // The section's first child sits at depth 3 below the document.
    const std::size_t deepest = protocol_state_file_t::k_max_depth - 3;
    const std::string too_deep = "the document nests deeper than 64 levels";
    const struct {
        const char* what;
        std::string document;
        std::string refusal;   // empty: accepted
    } cases[] = {
        {"nesting at the limit", nested(deepest), ""},
        {"nesting one past the limit", nested(deepest + 1), too_deep},
        {"nesting 100000 deep", nested(100000), too_deep},
        {"sections at the limit", sections(protocol_state_file_t::k_max_sections), ""},
        {"one section too many", sections(protocol_state_file_t::k_max_sections + 1),
         "the document holds more than 256 sections"},
        {"a million elements elsewhere",
         document("<ProtocolConfiguration ProtocolType=\"Empty Protocol\"/>", many_elements),
         "the document holds more than 1048576 elements and attributes"},
    };
    for (const auto& c : cases) {
        protocol_state_file_t record;
        record.file_name = "absurd.state";
        std::string err;
        // g_created must stay zero on every refusal, including 100000 levels deep, proving the
        // limits are checked before any section is created.
        EXPECT_EQ(recall_counting(archive_for_document(c.document), record, &err), c.refusal.empty()) << c.what;
        EXPECT_EQ(g_created > 0, c.refusal.empty()) << c.what;
        EXPECT_EQ(err, c.refusal.empty() ? "" : "The file format is incorrect:absurd.state (" + c.refusal + ")\n")
            << c.what;
        record.clear_cfg_list();
    }
}

// Sections each within their own cap still share one budget per file: past it the recall is
// refused before any section is read, naming the file, and the record keeps what it held.
TEST(StateFileHostile, SectionsOfOneFileShareOneElementBudget)
{
    // Each case stays within this cap per section; only the sum across sections is tested.
    const std::uint64_t cap = dsq::cfg_protocol_base_t::k_max_state_resource_elements;
    // Each Custom OFDM section declares its resource element count in Elements.
    const auto document = [](const std::vector<std::uint64_t>& elements) {
        std::string sections;
        for (const std::uint64_t count : elements)
            sections += "<ProtocolConfiguration ProtocolType=\"Custom OFDM\"><Count>7</Count><Elements>" +
                        std::to_string(count) + "</Elements></ProtocolConfiguration>";
        return "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>0</CurrentTabIndex>"
               "<ProtocolConfigurationList>" +
               sections + "</ProtocolConfigurationList></Brimvale>";
    };
    // With a cap of 1000, 250 + 250 + 500 = 1000 is accepted and 500 + 501 = 1001 is refused.
    const struct {
        const char* what;
        std::vector<std::uint64_t> elements;
        bool accepted;
    } cases[] = {
        {"one section at the cap", {cap}, true},
        {"sections adding up to the cap", {cap / 4, cap / 4, cap / 2}, true},
        {"two sections at the cap", {cap, cap}, false},
        {"256 sections at the cap", std::vector<std::uint64_t>(256, cap), false},
        {"one element past the cap", {cap / 2, cap / 2 + 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        protocol_state_file_t record;
        record.file_name = "budget.project";
        // A configuration held before the recall shows a refusal leaves cfg_list untouched.
        record.cfg_list.push_back(new test_cfg_t(1));
        test_cfg_t::loads() = 0;
        std::string err;
        EXPECT_EQ(recall_counting(archive_for_document(document(c.elements)), record, &err), c.accepted);
        if (c.accepted) {
            // Each section of an accepted file is loaded once.
            EXPECT_EQ(test_cfg_t::loads(), int(c.elements.size()));
            EXPECT_EQ(err, "");
        } else {
            // No load at all: the budget is summed over every section before the first is read.
            EXPECT_EQ(test_cfg_t::loads(), 0);
            EXPECT_EQ(err, "The file format is incorrect:budget.project (its sections together hold more than " +
                               std::to_string(cap) + " resource elements)\n");
            ASSERT_EQ(record.cfg_list.size(), 1u);
            // The kept entry is the original one with code 1, not a replacement.
            EXPECT_EQ(as_test_cfg(record.cfg_list[0])->code, 1);
        }
        record.clear_cfg_list();
    }
}
