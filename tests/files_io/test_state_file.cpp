/*
 * Tests how protocol_state_file_t saves configurations and recalls them. A save writes a ZIP
 * archive holding the XML document "AutoXmlFileName.xml" and then "Md5CheckoutCode.txt", whose
 * check text carries the document's digest. A recall opens only regular files, checks both entries
 * and the digest, then rebuilds cfg_list through a factory that makes test_cfg_t objects and
 * restores current_tab_index. Whenever a recall fails, the record keeps its earlier list and index
 * and gains a load_error reason. Helpers such as recall, make_archive and archive_for_document
 * capture the printed output or build archives in memory.
 */
#include "md5_test_vectors.h"
#include "state_file_test_support.h"

#include <QtGui/private/qzipreader_p.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace state_test;
using dsq::md5_string;
using dsq::protocol_state_file_t;

namespace {

// Hex text of md5_string over the raw bytes, the form the writer stores after the fixed label.
std::string digest_of(const std::string& text)
{
    return md5_string(text.data(), text.size());
}

// directory_iterator order is unspecified, so callers compare the result only against a one-name
// list.
std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A document in the writer's layout around the given sections.
std::string document_with(const std::string& sections, const std::string& tab = "0",
                          const std::string& root_attributes = " SoftwareVersion=\"2.0.0.1.2\"")
{
    // The defaults give tab 0 and the software version that recalls accept without a warning, as
    // the version test below shows.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Brimvale" + root_attributes +
           ">\n\t<CurrentTabIndex>" + tab + "</CurrentTabIndex>\n\t<ProtocolConfigurationList>\n" + sections +
           "\t</ProtocolConfigurationList>\n</Brimvale>\n";
}

std::string section(const std::string& type, const std::string& name = "")
{
    // The reader maps ProtocolType through the registry texts, and a text it does not know drops
    // the section.
    return "\t\t<ProtocolConfiguration ProtocolType=\"" + type + "\">\n\t\t\t<WaveformName>" + name +
           "</WaveformName>\n\t\t</ProtocolConfiguration>\n";
}

std::vector<int> codes_of(const protocol_state_file_t& record)
{
    std::vector<int> codes;
    for (dsq::cfg_protocol_base_t* config : record.cfg_list)
        codes.push_back(config ? as_test_cfg(config)->code : 0);
    return codes;
}

} // namespace

TEST(StateFileDigest, EqualsRfc1321ForAscii)
{
    // The RFC 1321 vectors are plain ASCII, so this digest must equal standard MD5 on them.
    for (const auto& c : brimvale_test::rfc1321_vectors())
        EXPECT_EQ(digest_of(c.text), c.digest) << '"' << c.text << '"';
}

TEST(StateFileDigest, SignExtendsBytesAbove127)
{
    EXPECT_EQ(digest_of("\xC3\xA9"), "ad56e2e830e5333c932c14d42d1fdda7");   // RFC 1321: 66ddcd97...
    // build_check_text puts the entry name and label before the digest and ends it with ';', which
    // is the span a recall looks for.
    EXPECT_EQ(protocol_state_file_t::build_check_text(""),
              "AutoXmlFileName.xml: md5 value =d41d8cd98f00b204e9800998ecf8427e;");
}

TEST(StateFileWriter, ArchiveHoldsTheDocumentThenTheCheckText)
{
    brimvale_test::temp_dir_t folder;
    test_cfg_t custom_iq(dsq::protocol_type::custom_iq);
    // The '&' must come out escaped as &amp; in the expected document below.
    custom_iq.name = "a & b";
    custom_iq.count = 3;
    protocol_state_file_t record;
    record.file_name = folder.file("one.project");
    // The null slot is written as a self-closing Empty Protocol element, so every tab has its own
    // section.
    record.cfg_list = {nullptr, &custom_iq};
    record.current_tab_index = 1;
    ASSERT_TRUE(record.save_state_file());

    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Brimvale SoftwareVersion=\"2.0.0.1.2\">\n"
        "\t<CurrentTabIndex>1</CurrentTabIndex>\n"
        "\t<ProtocolConfigurationList>\n"
        "\t\t<ProtocolConfiguration ProtocolType=\"Empty Protocol\" />\n"
        "\t\t<ProtocolConfiguration ProtocolType=\"Custom IQ\">\n"
        "\t\t\t<WaveformName>a &amp; b</WaveformName>\n"
        "\t\t\t<Count>3</Count>\n"
        "\t\t</ProtocolConfiguration>\n"
        "\t</ProtocolConfigurationList>\n"
        "</Brimvale>\n";
    const QByteArray archive = read_file(record.file_name);
    QBuffer device;
    device.setData(archive);
    device.open(QIODevice::ReadOnly);
    // QZipReader is Qt's private reader, and fileInfoList lists entries in archive order.
    QZipReader reader(&device);
    const auto entries = reader.fileInfoList();
    // Exactly two entries, document first. A recall needs both names exact, case included, as the
    // "names differ in case" case shows.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].filePath, "AutoXmlFileName.xml");
    EXPECT_EQ(entries[1].filePath, "Md5CheckoutCode.txt");
    EXPECT_TRUE(entries[0].isFile && entries[1].isFile);
    EXPECT_EQ(reader.fileData("AutoXmlFileName.xml").toStdString(), document);
    EXPECT_EQ(reader.fileData("Md5CheckoutCode.txt").toStdString(),
              "AutoXmlFileName.xml: md5 value =" + digest_of(document) + ";");
    // Byte 8 of a ZIP local file header is the first entry's compression method, and 8 means
    // deflate.
    EXPECT_EQ(archive[8], 8) << "the document entry is deflated";
    // Written in one go: no working or temporary file beside it.
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"one.project"});
}

TEST(StateFileRoundTrip, ProjectKeepsTabsAndCurrentTab)
{
    brimvale_test::temp_dir_t folder;
    test_cfg_t custom_iq(dsq::protocol_type::custom_iq);
    custom_iq.name = "carrier";
    custom_iq.count = 7;
    test_cfg_t le(dsq::protocol_type::bluetooth_le);
    le.name = "adv";
    protocol_state_file_t saved;
    saved.file_name = folder.file("tabs.project");
    saved.cfg_list = {nullptr, &custom_iq, &le};
    saved.current_tab_index = 2;
    ASSERT_TRUE(saved.save_state_file());

    protocol_state_file_t record;
    record.file_name = saved.file_name;
    // recall returns ok plus the captured stdout and stderr, and a success prints the computed
    // digest and the check span it accepted.
    const recall_t result = recall(record);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = brimvale_test::split_lines(result.out);
    ASSERT_EQ(lines.size(), 2u);
    std::string document;
    // build_document regenerates the text the save wrote, so its digest is what the recall must
    // print.
    ASSERT_TRUE(saved.build_document(document));
    EXPECT_EQ(lines[0], "md5Value = " + digest_of(document));
    EXPECT_EQ(lines[1], "effective = " + protocol_state_file_t::build_check_text(document));
    // Tab order survives: the null slot gives 0, Custom IQ gives 8 and Bluetooth LE gives 1.
    EXPECT_EQ(codes_of(record), (std::vector<int>{0, 8, 1}));
    EXPECT_EQ(record.current_tab_index, 2u);
    EXPECT_EQ(as_test_cfg(record.cfg_list[1])->name, "carrier");
    EXPECT_EQ(as_test_cfg(record.cfg_list[1])->count, 7);
    EXPECT_EQ(as_test_cfg(record.cfg_list[2])->name, "adv");
    // The recalled configurations were made by the factory, and this frees them.
    record.clear_cfg_list();
}

TEST(StateFileRoundTrip, StateOfOnePage)
{
    brimvale_test::temp_dir_t folder;
    test_cfg_t toolkit(dsq::protocol_type::toolkit);
    toolkit.name = "import";
    protocol_state_file_t saved;
    saved.file_name = folder.file("page.state");
    saved.cfg_list = {&toolkit};
    ASSERT_TRUE(saved.save_state_file());

    protocol_state_file_t record;
    record.file_name = saved.file_name;
    // Non-zero seed: with one section the index must come back as 0, not stay at 4.
    record.current_tab_index = 4;
    ASSERT_TRUE(recall(record).ok);
    ASSERT_EQ(codes_of(record), std::vector<int>{9});
    EXPECT_EQ(as_test_cfg(record.cfg_list[0])->name, "import");
    EXPECT_EQ(record.current_tab_index, 0u);
    record.clear_cfg_list();
}

TEST(StateFileRoundTrip, TextsReadBackIdenticalOverCycles)
{
    // XML-special characters, CDATA closers, CR/LF and tabs, blanks only, non-ASCII and empty text
    // must each survive three save-recall cycles unchanged.
    const std::string names[] = {
        "R&D <test>",
        "APSK && QAM",
        "quotes \" and ' and ]]> and &amp; literally",
        "line\r\nends\rand\ttabs",
        "   ",
        "caf\xC3\xA9 \xE4\xBF\xA1\xE5\x8F\xB7",   // non-ASCII: the sign-extended digest still checks
        "",
    };
    brimvale_test::temp_dir_t folder;
    for (const std::string& name : names) {
        // Code 8 is Custom IQ, and the unique_ptr owns whichever object the current cycle saves.
        std::unique_ptr<dsq::cfg_protocol_base_t> config = std::make_unique<test_cfg_t>(8);
        as_test_cfg(config.get())->name = name;
        for (int cycle = 0; cycle < 3; ++cycle) {
            protocol_state_file_t record;
            record.file_name = folder.file("cycle.state");
            record.cfg_list = {config.get()};
            ASSERT_TRUE(record.save_state_file());
            // Cleared without deleting because config still owns the object, and the recall then
            // fills the list afresh.
            record.cfg_list.clear();
            const recall_t result = recall(record);
            ASSERT_TRUE(result.ok) << result.err;
            ASSERT_EQ(record.cfg_list.size(), 1u);
            // Takes ownership of the recalled object, freeing the previous one, so the next cycle
            // saves what was read back.
            config.reset(record.cfg_list[0]);
            EXPECT_EQ(as_test_cfg(config.get())->name, name) << "cycle " << cycle;
        }
    }
}

TEST(StateFileReader, FailureMessagesLeaveTheRecordUnchanged)
{
    const std::string document = document_with(section("Custom IQ", "x"));
    const std::string check = protocol_state_file_t::build_check_text(document);
    std::string altered = document;
    // Replaces the one-letter name x with y, keeping the length, so only the digest can notice.
    altered[altered.find(">x<") + 1] = 'y';
    // A well-formed span whose digest of 32 zero digits cannot match.
    const std::string wrong_digest = "AutoXmlFileName.xml: md5 value =" + std::string(32, '0') + ";";
    const struct {
        const char* what;
        QByteArray file;   // empty: no file at all
        const char* message;
        // True only where the check span was found, because the reader prints its digest lines
        // only then.
        bool digest_lines;
    } cases[] = {
        {"wrong check text", make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", wrong_digest}}),
         "Check failure:", true},
        {"one byte changed", make_archive({{"AutoXmlFileName.xml", altered}, {"Md5CheckoutCode.txt", check}}),
         "Check failure:", true},
        {"check text without ';'",
         make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", check.substr(0, check.size() - 1)}}),
         "Check failure:", false},
        {"check text without the name",
         make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", check.substr(5)}}),
         "Check failure:", false},
        {"missing check text", make_archive({{"AutoXmlFileName.xml", document}}), "The file format is incorrect:",
         false},
        {"missing document", make_archive({{"Md5CheckoutCode.txt", check}}), "The file format is incorrect:", false},
        {"names differ in case",
         make_archive({{"autoxmlfilename.xml", document}, {"Md5CheckoutCode.txt", check}}),
         "The file format is incorrect:", false},
        {"plain XML file (older layout)", to_bytes(document), "The file format is incorrect:", false},
        {"no file", QByteArray(), "The file format is incorrect:", false},
    };
    brimvale_test::temp_dir_t folder;
    for (const auto& c : cases) {
        const std::string path = folder.file(std::string(c.what) + ".state");
        // For "no file" nothing is written, so the path does not exist.
        if (!c.file.isEmpty())
            write_file(path, c.file);
        // A heap object the failed recall must neither free nor replace, and clear_cfg_list frees
        // it at the end.
        test_cfg_t* kept = new test_cfg_t(1);
        protocol_state_file_t record;
        record.file_name = path;
        record.cfg_list = {kept};
        record.current_tab_index = 3;
        // Live count before the recall, so objects created and then freed on failure balance out.
        const int live = test_cfg_t::live();
        const recall_t result = recall(record);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.err, c.message + path + "\n") << c.what;
        EXPECT_EQ(result.out.find("md5Value = ") != std::string::npos, c.digest_lines) << c.what;
        EXPECT_EQ(result.out.find("effective = ") != std::string::npos, c.digest_lines) << c.what;
        EXPECT_EQ(record.cfg_list, std::vector<dsq::cfg_protocol_base_t*>{kept}) << c.what;
        EXPECT_EQ(record.current_tab_index, 3u) << c.what;
        EXPECT_EQ(test_cfg_t::live(), live) << c.what;
        record.clear_cfg_list();
    }
}

TEST(StateFileReader, CheckTextMayCarryTextAroundTheSpan)
{
    const std::string document = document_with(section("Toolkit", "t"));
    // Text before the span and a second ';' after it, and the accepted span ends at the first ';'
    // after the digest.
    const std::string check = "header " + protocol_state_file_t::build_check_text(document) + " trailer; more";
    protocol_state_file_t record;
    record.file_name = "around.state";
    const QByteArray archive = make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", check}});
    // The archive bytes are handed to recall, so no file is written for this case.
    const recall_t result = recall(record, &archive);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_NE(result.out.find("effective = AutoXmlFileName.xml: md5 value =" + digest_of(document) + ";\n"),
              std::string::npos);
    EXPECT_EQ(codes_of(record), std::vector<int>{9});
    record.clear_cfg_list();
}

TEST(StateFileReader, OtherSoftwareVersionWarnsAndGoesOn)
{
    for (const std::string& attributes :
         {std::string(" SoftwareVersion=\"2.0.0.1.3\""), std::string(" SoftwareVersion=\"\""), std::string(),
          std::string(" SoftwareVersion=\"2.0.0.1.2 \"")}) {
        // Covers a newer version, an empty value, no attribute at all and a trailing blank.
        const QByteArray archive = archive_for_document(document_with(section("Bluetooth LE"), "0", attributes));
        protocol_state_file_t record;
        record.file_name = "version.state";
        const recall_t result = recall(record, &archive);
        EXPECT_TRUE(result.ok) << attributes;
        // Attribute values are whitespace-normalised, so a trailing blank does not count.
        const bool same = attributes.find("2.0.0.1.2") != std::string::npos;
        EXPECT_EQ(result.err, same ? "" : "Warning: Software Version Not Equal!\n") << attributes;
        // A version mismatch only warns, and the section is still read.
        EXPECT_EQ(codes_of(record), std::vector<int>{1}) << attributes;
        record.clear_cfg_list();
    }
}

TEST(StateFileReader, SectionsAndTabIndex)
{
    // Three known sections with codes 0, 8 and 9, so any index above 2 is out of range.
    const std::string three = section("Empty Protocol") + section("Custom IQ") + section("Toolkit");
    const struct {
        const char* what;
        std::string document;
        std::vector<int> codes;
        unsigned tab;
    } cases[] = {
        {"valid tab", document_with(three, "2"), {0, 8, 9}, 2},
        {"tab past the end", document_with(three, "5"), {0, 8, 9}, 0},
        {"negative tab", document_with(three, "-1"), {0, 8, 9}, 0},
        {"tab not a number", document_with(three, "two"), {0, 8, 9}, 0},
        {"unknown protocol shortens the list",
         document_with(section("Custom IQ") + section("Wi-Fi") + section("Toolkit") + section("Z-wave"), "3"),
         {8, 9, 7},
         0},
        {"wrong element names and text are skipped",
         document_with("\t\t<Configuration ProtocolType=\"Toolkit\" />\n\t\tloose text\n" + section("Toolkit") +
                           "\t\t<ProtocolConfiguration />\n"),
         {9},
         0},
        {"no section list",
         "<?xml version=\"1.0\"?><Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>1</CurrentTabIndex>"
         "</Brimvale>",
         {},
         0},
        {"no tab index", "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><ProtocolConfigurationList>" +
                             section("Custom IQ") + section("Custom IQ") + "</ProtocolConfigurationList></Brimvale>",
         {8, 8},
         0},
    };
    for (const auto& c : cases) {
        const QByteArray archive = archive_for_document(c.document);
        protocol_state_file_t record;
        record.file_name = "sections.state";
        const recall_t result = recall(record, &archive);
        ASSERT_TRUE(result.ok) << c.what << result.err;
        EXPECT_EQ(codes_of(record), c.codes) << c.what;
        EXPECT_EQ(record.current_tab_index, c.tab) << c.what;
        record.clear_cfg_list();
    }
}

TEST(StateFileReader, RefusedDocumentsSayWhy)
{
    // A whole archive used as document text, to test the nested-archive message.
    const QByteArray inner = archive_for_document(document_with(section("Toolkit")));
    const struct {
        std::string document;
        std::string reason;
    } cases[] = {
        {"<Brimvale><ProtocolConfigurationList>",
         "the document is not well-formed XML (Start-end tags mismatch at byte 36)"},
        {"<Other SoftwareVersion=\"2.0.0.1.2\"/>", "the document's root element is \"Other\", not \"Brimvale\""},
        {"", "the document is not well-formed XML (No document element found at byte 0)"},
        {"<Brimvale><a></b></Brimvale>", "the document is not well-formed XML (Start-end tags mismatch at byte 15)"},
        {std::string(inner.constData(), std::size_t(inner.size())), "the document is a ZIP archive, not XML"},
    };
    for (const auto& c : cases) {
        const QByteArray archive = archive_for_document(c.document);
        protocol_state_file_t record;
        record.file_name = "bad.state";
        test_cfg_t* kept = new test_cfg_t(2);
        record.cfg_list = {kept};
        const recall_t result = recall(record, &archive);
        EXPECT_FALSE(result.ok) << c.reason;
        EXPECT_EQ(result.err, "The file format is incorrect:bad.state (" + c.reason + ")\n");
        // load_error wraps the same reason the stderr message shows in brackets.
        EXPECT_EQ(record.load_error, "it is not a state file (" + c.reason + ")");
        EXPECT_EQ(record.cfg_list, std::vector<dsq::cfg_protocol_base_t*>{kept});
        record.clear_cfg_list();
    }
}

// What a message box says about a file the reader refuses, and nothing after a success.
TEST(StateFileReader, LoadErrorSaysWhyInPlainWords)
{
    brimvale_test::temp_dir_t dir;
    const std::string document = document_with(section("Toolkit"));
    const std::string good = dir.file("good.state");
    write_file(good, archive_for_document(document));
    const std::string check = dir.file("check.state");
    // "0123" holds no check span, which makes it a check failure rather than a format failure.
    write_file(check, make_archive({{"AutoXmlFileName.xml", document}, {"Md5CheckoutCode.txt", "0123"}}));
    const std::string garbage = dir.file("garbage.state");
    write_file(garbage, to_bytes("not an archive"));
    // A whole archive without the two entries is not a state file; one cut short is damaged.
    const std::string other = dir.file("other.state");
    write_file(other, make_archive({{"readme.txt", "hello"}}));
    const QByteArray whole = archive_for_document(document);
    std::vector<std::string> truncated;
    // Cuts at 4 and 30 bytes, at half, at the size minus the 22-byte fixed
    // end-of-central-directory record, and one byte short.
    for (const int keep : {4, 30, int(whole.size()) / 2, int(whole.size()) - 22, int(whole.size()) - 1}) {
        truncated.push_back(dir.file("truncated " + std::to_string(keep) + ".state"));
        write_file(truncated.back(), whole.left(keep));
    }
    struct case_t {
        std::string path;
        std::string reason;
    };
    std::vector<case_t> cases = {
        {dir.file("missing.state"), "it cannot be opened (No such file or directory)"},
        {dir.path(), "it is not a regular file"},
        {garbage, "it is not a state file"},
        {other, "it is not a state file"},
        {check, "its check code does not match its content"},
        {good, ""},
    };
    for (const std::string& path : truncated)
        cases.push_back({path, "it is damaged or truncated"});
    for (const auto& c : cases) {
        protocol_state_file_t record;
        record.file_name = c.path;
        // Seeded so the check shows that a success clears load_error to an empty string.
        record.load_error = "earlier";
        // The stderr reports are swallowed, and only the return value and load_error are checked.
        capture_stderr([&] { EXPECT_EQ(record.load_state_file(create_test_config), c.reason.empty()) << c.path; });
        EXPECT_EQ(record.load_error, c.reason) << c.path;
        record.clear_cfg_list();
    }
}

TEST(StateFileReader, ASectionThatCannotBeReadFailsTheRecall)
{
    // A known protocol text whose section the test configuration fails to read, which makes the
    // whole recall fail.
    const std::string refused = "\t\t<ProtocolConfiguration ProtocolType=\"Custom IQ\"><Refuse/></ProtocolConfiguration>\n";
    const QByteArray archive =
        archive_for_document(document_with(section("Toolkit", "first") + refused + section("Bluetooth LE"), "1"));
    protocol_state_file_t record;
    record.file_name = "refused.state";
    test_cfg_t* kept = new test_cfg_t(2);
    record.cfg_list = {kept};
    // The document asks for tab 1, so index 0 afterwards shows that nothing was applied.
    record.current_tab_index = 0;
    const int live = test_cfg_t::live();
    const recall_t result = recall(record, &archive);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, "The file format is incorrect:refused.state (its \"Custom IQ\" section could not be read)\n");
    EXPECT_EQ(record.load_error, "its \"Custom IQ\" section could not be read");
    EXPECT_EQ(record.cfg_list, std::vector<dsq::cfg_protocol_base_t*>{kept});
    EXPECT_EQ(record.current_tab_index, 0u);
    EXPECT_EQ(test_cfg_t::live(), live) << "the configurations made for the recall are gone";
    record.clear_cfg_list();
}

// Refused by what they are, before a byte is read: a reader that waited on the pipe is let go
// only by the pipe's watchdog, seconds later (had_to_release), and one that read /dev/zero would
// end at the size cap with another reason.
TEST(StateFileReader, OnlyRegularFilesAreRead)
{
    brimvale_test::temp_dir_t folder;
    brimvale_test::fifo_t fifo(folder.file("pipe.state"));
    std::filesystem::create_directory(folder.file("folder.state"));
    // A FIFO, a folder and a character device are each refused by file type.
    for (const std::string& path : {fifo.path(), folder.file("folder.state"), std::string("/dev/zero")}) {
        protocol_state_file_t record;
        record.file_name = path;
        const recall_t result = recall(record);
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.err, "The file format is incorrect:" + path + " (not a regular file)\n");
    }
    EXPECT_FALSE(fifo.had_to_release()) << "the reader waited on the pipe";
}

TEST(StateFileReader, EarlierConfigurationsGoOnlyOnSuccess)
{
    const QByteArray archive = archive_for_document(document_with(section("Toolkit")));
    protocol_state_file_t record;
    record.file_name = "replace.state";
    // The recall frees the two non-null old entries and skips the null one.
    record.cfg_list = {new test_cfg_t(1), nullptr, new test_cfg_t(2)};
    const int live = test_cfg_t::live();
    ASSERT_TRUE(recall(record, &archive).ok);
    // Two old objects freed and one new Toolkit configuration made, so the count ends at live - 2
    // + 1.
    EXPECT_EQ(test_cfg_t::live(), live - 2 + 1);
    EXPECT_EQ(codes_of(record), std::vector<int>{9});
    record.clear_cfg_list();
    EXPECT_TRUE(record.cfg_list.empty());
    EXPECT_EQ(test_cfg_t::live(), live - 2);
}

TEST(StateFileWriter, FailuresReturnFalseAndKeepTheEarlierFile)
{
    brimvale_test::temp_dir_t folder;
    test_cfg_t good(8);
    good.name = "first";
    protocol_state_file_t record;
    record.file_name = folder.file("kept.state");
    record.cfg_list = {&good};
    ASSERT_TRUE(record.save_state_file());
    const QByteArray before = read_file(record.file_name);

    test_cfg_t failing(8);
    // fail_save makes this configuration refuse to write its section, which must abort the whole
    // save.
    failing.fail_save = true;
    const struct {
        const char* what;
        std::string path;
        dsq::cfg_protocol_base_t* config;
        std::string message;
    } cases[] = {
        {"missing folder", folder.file("no/such/folder/x.state"), &good,
         "could not open the file :" + folder.file("no/such/folder/x.state") + ": No such file or directory\n"},
        {"target is a folder", folder.path(), &good,
         "could not open the file :" + folder.path() + ": not a regular file\n"},
        {"configuration fails", record.file_name, &failing,
         "protocol_state_file_t::save_state_file Report: a configuration could not write its section: " +
             record.file_name + "\n"},
    };
    for (const auto& c : cases) {
        protocol_state_file_t attempt;
        attempt.file_name = c.path;
        attempt.cfg_list = {c.config};
        bool ok = true;
        const std::string err = capture_stderr([&] { ok = attempt.save_state_file(); });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(err, c.message) << c.what;
    }
    // The failed save to the same path left the earlier archive byte for byte, and no stray file
    // appeared.
    EXPECT_EQ(read_file(record.file_name), before);
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"kept.state"});
}

TEST(StateFileWriter, RefusesADocumentThatARecallWouldRefuse)
{
    brimvale_test::temp_dir_t folder;
    protocol_state_file_t record;
    record.file_name = folder.file("tabs.project");
    // One null section more than a recall accepts, so the save refuses before writing anything.
    record.cfg_list.assign(protocol_state_file_t::k_max_sections + 1, nullptr);
    bool ok = true;
    EXPECT_EQ(capture_stderr([&] { ok = record.save_state_file(); }),
              "protocol_state_file_t::save_state_file Report: the document exceeds what a recall accepts: " +
                  record.file_name + "\n");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(record.file_name));
    // At exactly k_max_sections, both the save and its recall succeed.
    record.cfg_list.pop_back();
    EXPECT_TRUE(record.save_state_file());
    EXPECT_TRUE(recall(record).ok);
    EXPECT_EQ(record.cfg_list.size(), protocol_state_file_t::k_max_sections);
}
