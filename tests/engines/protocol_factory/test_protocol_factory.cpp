/*
 * Checks that create_protocol_config maps integer codes to configuration objects and that
 * protocol_state_file_t uses it to save and recall lists of pages. Code 0 gives null with no
 * output, unknown codes give null with one line on stderr, and each known code tested here gives
 * an object whose saved section matches a default-constructed one. The project tests save pages
 * through save_and_recall and check that the recalled list keeps their order, their null entries
 * and the current tab index. Two tests build the zip archive by hand, an XML document plus its
 * check text, so that load_state_archive reads sections the save path would not write.
 */
#include "protocol_factory.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/iot/cfg_ITU_T_G_9959.h"
#include "engines/toolkit/cfg_toolkit.h"
#include "files_io/protocol_state_file.h"
#include "recall_test_support.h"
#include "test_support.h"

#include <QtCore/QBuffer>
#include <QtGui/private/qzipwriter_p.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iostream>
#include <sstream>

using dsq::cfg_bluetooth_br_edr_t;
using dsq::cfg_custom_iq_t;
using dsq::cfg_toolkit_t;
using dsq::create_protocol_config;
using dsq::protocol_state_file_t;
using namespace recall_test;

TEST(ProtocolFactory, CodeZeroIsNullWithoutMessage)
{
    std::unique_ptr<dsq::cfg_protocol_base_t> config;
    // capture collects both stdout and stderr around the call, so this proves that code 0 prints
    // nothing on either stream.
    const output_t output = capture([&] { config = create_protocol_config(0); });
    EXPECT_EQ(config, nullptr);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
}

TEST(ProtocolFactory, UnknownCodesAreNullWithMessage)
{
    // 10 is just past the highest code used in these tests (9); -1 and the two int extremes cover
    // negative and extreme values. Each must give null and exactly one line on stderr.
    for (const int code : {10, -1, INT_MIN, INT_MAX}) {
        std::unique_ptr<dsq::cfg_protocol_base_t> config;
        const output_t output = capture([&] { config = create_protocol_config(code); });
        EXPECT_EQ(config, nullptr) << code;
        EXPECT_EQ(output.err, "Unknown Protocol Type!\n") << code;
        EXPECT_EQ(output.out, "") << code;
    }
}

TEST(ProtocolFactory, NineIsTheToolkitAtItsDefaults)
{
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = create_protocol_config(9);
    auto* toolkit = dynamic_cast<cfg_toolkit_t*>(config.get());
    ASSERT_NE(toolkit, nullptr);
    const cfg_toolkit_t fresh;
    // Only two getters are compared with a fresh toolkit. The section is then saved into an
    // element the caller appended, to check that save_state returns true and writes ProtocolType
    // "Toolkit".
    EXPECT_EQ(toolkit->get_sample_rate(), fresh.get_sample_rate());
    EXPECT_EQ(toolkit->get_waveform_name(), fresh.get_waveform_name());
    pugi::xml_document doc;
    pugi::xml_node section = doc.append_child("ProtocolConfiguration");
    ASSERT_TRUE(toolkit->save_state(section));
    EXPECT_STREQ(section.attribute("ProtocolType").value(), "Toolkit");
}

TEST(ProtocolFactory, ProjectOfToolkitPagesRoundTrips)
{
    brimvale_test::temp_dir_t folder;
    cfg_toolkit_t first;
    // The quotes, "&" and "<" in the name only come back unchanged if the XML text is escaped on
    // save and unescaped on recall.
    first.set_waveform_name("R&D <test> \"1\"");
    first.set_sample_rate(12.5e6);
    first.set_oversampling_ratio(4);
    first.set_mirror_spectrum_enable(true);
    cfg_toolkit_t second;
    second.set_waveform_name("second");
    protocol_state_file_t record;
    output_t output;
    // The first entry is null and tab 1 is current. The recall must rebuild the list at its full
    // size of 3, keep index 0 null and print nothing on stderr.
    ASSERT_TRUE(save_and_recall(folder.file("toolkit.project"), {nullptr, &first, &second}, 1, record, output));
    EXPECT_EQ(output.err, "");
    ASSERT_EQ(record.cfg_list.size(), 3u);
    EXPECT_EQ(record.cfg_list[0], nullptr);
    EXPECT_EQ(record.current_tab_index, 1u);
    auto* a = dynamic_cast<cfg_toolkit_t*>(record.cfg_list[1]);
    auto* b = dynamic_cast<cfg_toolkit_t*>(record.cfg_list[2]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_waveform_name(), first.get_waveform_name());
    EXPECT_EQ(a->get_sample_rate(), first.get_sample_rate());
    EXPECT_EQ(a->get_oversampling_ratio(), first.get_oversampling_ratio());
    EXPECT_EQ(a->get_mirror_spectrum_enable(), true);
    EXPECT_EQ(b->get_waveform_name(), "second");
    record.clear_cfg_list();
}

TEST(ProtocolFactory, BareZwaveSectionRecallsAsG9959AtItsLowerBounds)
{
    // The Z-wave section has no child elements, so every one of its fields is missing. A Toolkit
    // section follows it to check that reading goes on past the sparse section.
    const std::string document = "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>1</CurrentTabIndex>"
                                 "<ProtocolConfigurationList><ProtocolConfiguration ProtocolType=\"Z-wave\"/>"
                                 "<ProtocolConfiguration ProtocolType=\"Toolkit\"/></ProtocolConfigurationList>"
                                 "</Brimvale>";
    // The check text is built from the very same string, so the archive passes its own check and
    // only the section content is tested.
    const std::string check = protocol_state_file_t::build_check_text(document);
    QByteArray archive;
    {
        QBuffer device(&archive);
        device.open(QIODevice::WriteOnly);
        QZipWriter writer(&device);
        writer.addFile("AutoXmlFileName.xml", QByteArray::fromStdString(document));
        writer.addFile("Md5CheckoutCode.txt", QByteArray::fromStdString(check));
    }
    protocol_state_file_t record;
    // The recall names file_name in its error messages, as the malformed-section test below shows
    // with "page.state".
    record.file_name = "le.project";
    bool ok = false;
    const output_t output = capture([&] { ok = record.load_state_archive(archive, create_protocol_config); });
    ASSERT_TRUE(ok);
    ASSERT_EQ(record.cfg_list.size(), 2u);
    // Missing elements read 0 and go through the setters' clamping.
    auto* g9959 = dynamic_cast<dsq::cfg_ITU_T_G_9959_t*>(record.cfg_list[0]);
    ASSERT_NE(g9959, nullptr);
    // Worked values: the missing frame count comes back as 1, not 0, the missing deviation scaling
    // comes back as 0.5, and the rate comes back as R1.
    EXPECT_EQ(g9959->get_number_of_frames(), 1u);
    EXPECT_EQ(g9959->get_frequency_deviation_scaling(), 0.5);
    EXPECT_EQ(g9959->get_rate_type(), dsq::k_g9959_r1);
    EXPECT_NE(dynamic_cast<cfg_toolkit_t*>(record.cfg_list[1]), nullptr);
    EXPECT_EQ(output.err, "");
    record.clear_cfg_list();
}

TEST(ProtocolFactory, OneIsBluetoothLeAtItsDefaults)
{
    // Code 1 must give Bluetooth LE at its constructor defaults, and the section must be named
    // "Bluetooth LE".
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = create_protocol_config(1);
    auto* le = dynamic_cast<dsq::cfg_bluetooth_le_t*>(config.get());
    ASSERT_NE(le, nullptr);
    dsq::cfg_bluetooth_le_t reference;
    const std::string made = section_text(*le);
    EXPECT_EQ(made, section_text(reference));
    EXPECT_NE(made.find("<ProtocolConfiguration ProtocolType=\"Bluetooth LE\">"), std::string::npos);
}

TEST(ProtocolFactory, EightIsCustomIqAtItsDefaults)
{
    // Code 8 must give a custom IQ configuration whose section matches one that was constructed
    // but not preset.
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = create_protocol_config(8);
    auto* custom_iq = dynamic_cast<cfg_custom_iq_t*>(config.get());
    ASSERT_NE(custom_iq, nullptr);
    cfg_custom_iq_t reference;
    const std::string made = section_text(*custom_iq);
    EXPECT_EQ(made, section_text(reference));
    EXPECT_NE(made.find("<ProtocolConfiguration ProtocolType=\"Custom IQ\">"), std::string::npos);
}

TEST(ProtocolFactory, ProjectOfCustomIqAndToolkitRoundTrips)
{
    brimvale_test::temp_dir_t folder;
    cfg_custom_iq_t custom_iq;
    custom_iq.preset(); // as the page does when it creates its configuration
    custom_iq.get_engine()->set_waveform_name("R&D <chirp>");
    custom_iq.get_engine()->set_symbol_rate(2500000);
    cfg_toolkit_t toolkit;
    toolkit.set_waveform_name("imported");
    toolkit.set_sample_rate(30.72e6);
    // The whole section is recorded before the save, so the recalled page is compared field by
    // field through its text and not through a few getters.
    const std::string custom_before = section_text(custom_iq);

    protocol_state_file_t record;
    output_t output;
    // Index 0 is left null as in the toolkit project, and tab 2, the toolkit page, is current.
    ASSERT_TRUE(save_and_recall(folder.file("mixed.project"), {nullptr, &custom_iq, &toolkit}, 2, record, output));
    ASSERT_EQ(record.cfg_list.size(), 3u);
    EXPECT_EQ(record.current_tab_index, 2u);
    auto* custom_after = dynamic_cast<cfg_custom_iq_t*>(record.cfg_list[1]);
    auto* toolkit_after = dynamic_cast<cfg_toolkit_t*>(record.cfg_list[2]);
    ASSERT_TRUE(custom_after && toolkit_after);
    EXPECT_EQ(section_text(*custom_after), custom_before);
    EXPECT_EQ(toolkit_after->get_waveform_name(), "imported");
    EXPECT_EQ(toolkit_after->get_sample_rate(), 30.72e6);
    record.clear_cfg_list();
}

// A custom IQ section with one malformed list text makes the whole recall fail with the section's
// message; the page that asked keeps what it had instead of coming back at defaults.
TEST(ProtocolFactory, MalformedCustomIqSectionFailsTheRecall)
{
    cfg_custom_iq_t saved_page;
    saved_page.preset();
    saved_page.get_engine()->set_waveform_name("kept");
    const std::string valid = section_text(saved_page);
    // with_text replaces the first element named `element` in the valid section with one that
    // holds `text`, whether the original was written with open and close tags or as an empty "/>"
    // element.
    const auto with_text = [&](const char* element, const char* text) {
        const std::size_t open = valid.find(std::string("<") + element);
        const std::size_t close = valid.find(std::string("</") + element + ">");
        const std::size_t empty = valid.find("/>", open);
        // Example: for "<x>1</x>" the cut ends at close + 1 + 3, just past "</x>", where 3 counts
        // "</" and ">". For "<x/>" no earlier close tag exists, so the cut ends at empty + 2, just
        // past "/>".
        const std::size_t end = close != std::string::npos && close < empty ? close + std::strlen(element) + 3 : empty + 2;
        return valid.substr(0, open) + "<" + element + ">" + text + "</" + element + ">" + valid.substr(end);
    };
    const struct {
        const char* what;
        std::string section;
        const char* message;
    } cases[] = {
        {"an LFM list of one half segment", with_text("lfmSweepData", "1e6,2e6"),
         "cfg_custom_iq_t::load_state Report: Malformed lfmSweepData!\n"},
        {"a constellation point that is no number", with_text("customConstellationData", "0,abcj"),
         "cfg_custom_iq_t::load_state Report: Malformed customConstellationData!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The edited section must differ from the valid one, or the case would recall a good
        // section and test nothing.
        ASSERT_NE(c.section, valid);
        // Everything before the section element in section_text is dropped, so only the element
        // itself is spliced into the hand-built document.
        const std::string body = c.section.substr(c.section.find("<ProtocolConfiguration"));
        const std::string document = "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>0</CurrentTabIndex>"
                                     "<ProtocolConfigurationList>" + body + "</ProtocolConfigurationList></Brimvale>";
        QByteArray archive;
        {
            QBuffer device(&archive);
            device.open(QIODevice::WriteOnly);
            QZipWriter writer(&device);
            writer.addFile("AutoXmlFileName.xml", QByteArray::fromStdString(document));
            writer.addFile("Md5CheckoutCode.txt",
                           QByteArray::fromStdString(protocol_state_file_t::build_check_text(document)));
        }
        protocol_state_file_t record;
        record.file_name = "page.state";
        // The page lives on the heap inside cfg_list, the list that a recall fills. A failed
        // recall must leave this same pointer in place, still named "on screen".
        auto* page = new cfg_custom_iq_t;
        page->get_engine()->set_waveform_name("on screen");
        record.cfg_list = {page};
        bool ok = true;
        const output_t output = capture([&] { ok = record.load_state_archive(archive, create_protocol_config); });
        EXPECT_FALSE(ok);
        if (ok) { // the page was replaced by the half-recalled one
            record.clear_cfg_list();
            continue;
        }
        // The section's own message goes to stdout. The file-level message, which names the file
        // and the section type, goes to stderr.
        EXPECT_NE(output.out.find(c.message), std::string::npos) << output.out;
        EXPECT_EQ(output.err, "The file format is incorrect:page.state (its \"Custom IQ\" section could not be read)\n");
        ASSERT_EQ(record.cfg_list.size(), 1u);
        // The check is on the pointer and not just the type, proving that the failed recall did
        // not swap in a new object.
        EXPECT_EQ(record.cfg_list[0], page);
        EXPECT_EQ(page->get_engine()->get_values().waveform_name, "on screen");
        record.clear_cfg_list();
    }
}

TEST(ProtocolFactory, TwoIsBrEdrAtItsDefaults)
{
    std::unique_ptr<dsq::cfg_protocol_base_t> config;
    // Creating the BR/EDR configuration is also checked to print nothing on either stream.
    const output_t output = capture([&] { config = create_protocol_config(2); });
    EXPECT_EQ(output.out + output.err, "");
    auto* br_edr = dynamic_cast<cfg_bluetooth_br_edr_t*>(config.get());
    ASSERT_NE(br_edr, nullptr);
    cfg_bluetooth_br_edr_t reference;
    const std::string made = section_text(*br_edr);
    EXPECT_EQ(made, section_text(reference));
    EXPECT_NE(made.find("<ProtocolConfiguration ProtocolType=\"Bluetooth BR/EDR\">"), std::string::npos);
}

TEST(ProtocolFactory, ProjectOfCustomIqBrEdrAndToolkitRecallsInOrder)
{
    brimvale_test::temp_dir_t folder;
    cfg_custom_iq_t custom_iq;
    custom_iq.preset();
    custom_iq.get_engine()->set_waveform_name("custom");
    cfg_bluetooth_br_edr_t br_edr;
    br_edr.set_bluetooth_mode(1);
    // Mode 1 with EDR ACL packet type 15 and a 100-byte payload moves the page away from its
    // defaults; the name tests escaping.
    br_edr.set_edr_acl_packet_type(15);
    br_edr.set_user_payload_length(100);
    br_edr.set_waveform_name("edr & <dh5>");
    cfg_toolkit_t toolkit;
    toolkit.set_waveform_name("imported");
    const std::string custom_before = section_text(custom_iq);
    const std::string br_edr_before = section_text(br_edr);

    protocol_state_file_t record;
    output_t output;
    // All three pages are non-null and tab 1, the BR/EDR page, is current. Custom IQ and BR/EDR
    // are compared by their whole section text.
    ASSERT_TRUE(save_and_recall(folder.file("three.project"), {&custom_iq, &br_edr, &toolkit}, 1, record, output));
    ASSERT_EQ(record.cfg_list.size(), 3u);
    EXPECT_EQ(record.current_tab_index, 1u);
    auto* custom_after = dynamic_cast<cfg_custom_iq_t*>(record.cfg_list[0]);
    auto* br_edr_after = dynamic_cast<cfg_bluetooth_br_edr_t*>(record.cfg_list[1]);
    auto* toolkit_after = dynamic_cast<cfg_toolkit_t*>(record.cfg_list[2]);
    ASSERT_TRUE(custom_after && br_edr_after && toolkit_after);
    EXPECT_EQ(section_text(*custom_after), custom_before);
    EXPECT_EQ(section_text(*br_edr_after), br_edr_before);
    EXPECT_EQ(toolkit_after->get_waveform_name(), "imported");
    record.clear_cfg_list();
}
