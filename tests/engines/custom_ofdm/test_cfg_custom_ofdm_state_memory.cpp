// What large custom OFDM sections cost and how a recall stays bounded: the element bound read
// from a section without building it, one budget for all the sections of a file, and a load that
// runs out of memory part way, which must fail rather than come back damaged.
#include "custom_ofdm_section_support.h"

#include "files_io/protocol_state_file.h"

#include <QtCore/QBuffer>
#include <QtGui/private/qzipwriter_p.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace custom_ofdm_section;
using file_process_t = ofdm::cfg_custom_ofdm_file_process_t;

// A default section at S symbols and FFT length N with count blocks of the given texts.
std::unique_ptr<pugi::xml_document> grid_section(int32 symbols, int32 fft_length, int count,
                                                 const std::string& symbol_text, const std::string& subcarrier_text)
{
    cfg_custom_ofdm_t saved;
    auto document = section_document(saved);
    pugi::xml_node section = section_of(*document);
    section.first_element_by_path("BasicSetting/FrameSymbolNumber").text().set(symbols);
    section.first_element_by_path("BasicSetting/FftLength").text().set(fft_length);
    pugi::xml_node list = section.child("ResourceBlockList");
    list.remove_children();
    for (int i = 0; i < count; ++i) {
        pugi::xml_node block = list.append_child("ResourceBlock");
        block.append_child("ResourceBlockType").text().set("Data");
        block.append_child("ResourceGroupSymbolIndexListString").text().set(symbol_text.c_str());
        block.append_child("ResourceGroupSubcarrierIndexListString").text().set(subcarrier_text.c_str());
    }
    return document;
}

TEST(CustomOfdmSectionMemory, ElementBoundOfASectionIsReadWithoutBuildingIt)
{
    const std::uint64_t grid = 2000ull * 16384;
    const struct {
        const char* what;
        int count;
        const char* symbols;
        const char* subcarriers;
        std::uint64_t bound;
    } cases[] = {
        {"two full grids: the cap", 2, "0:1999", "-8192:8191", 2 * grid},
        {"three full grids", 3, "0:1999", "-8192:8191", 3 * grid},
        {"one small block", 1, "0:9", "-2:1", 40},
        {"indices beyond the stored numerology are clipped", 1, "1990:2100", "8190:9000", 10 * 2},
        {"past the block cap: load_state refuses it on its own", 1025, "0", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = grid_section(2000, 16384, c.count, c.symbols, c.subcarriers);
        cfg_custom_ofdm_t cfg;
        EXPECT_EQ(cfg.get_state_element_bound(section_of(*document)), c.bound);
        EXPECT_EQ(setting_of(cfg).get_basic_setting().get_fft_length(), 64); // nothing taken over
    }
    EXPECT_EQ(file_process_t::k_max_resource_elements, 2 * grid);
    pugi::xml_document foreign;
    EXPECT_EQ(cfg_custom_ofdm_t().get_state_element_bound(foreign.append_child("Other")), 0u);
}

std::unique_ptr<dsq::cfg_protocol_base_t> create_ofdm(int code)
{
    if (code != dsq::protocol_type::custom_ofdm)
        return nullptr;
    return std::make_unique<cfg_custom_ofdm_t>();
}

QByteArray archive_of(const std::string& document)
{
    const std::string check = dsq::protocol_state_file_t::build_check_text(document);
    QByteArray archive;
    QBuffer device(&archive);
    device.open(QIODevice::WriteOnly);
    QZipWriter writer(&device);
    writer.addFile("AutoXmlFileName.xml", QByteArray(document.data(), int(document.size())));
    writer.addFile("Md5CheckoutCode.txt", QByteArray(check.data(), int(check.size())));
    writer.close();
    return archive;
}

// Tabs each at the section cap but together far past it (256 x 512 MB of elements): the recall
// is refused before any grid is built, naming the file, and the record keeps what it held.
TEST(CustomOfdmSectionMemory, TabsTogetherPastTheBudgetAreRefusedBeforeAnyIsBuilt)
{
    const auto section = grid_section(2000, 16384, 2, "0:1999", "-8192:8191");
    std::ostringstream one;
    section->document_element().print(one, "", pugi::format_raw);
    std::string sections;
    for (int tab = 0; tab < 256; ++tab)
        sections += one.str();
    const std::string document = "<Brimvale SoftwareVersion=\"2.0.0.1.2\"><CurrentTabIndex>0</CurrentTabIndex>"
                                 "<ProtocolConfigurationList>" +
                                 sections + "</ProtocolConfigurationList></Brimvale>";
    dsq::protocol_state_file_t record;
    record.file_name = "tabs.project";
    bool ok = true;
    std::string err;
    brimvale_test::capture_stdout([&] {
        testing::internal::CaptureStderr();
        ok = record.load_state_archive(archive_of(document), create_ofdm);
        err = testing::internal::GetCapturedStderr();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "The file format is incorrect:tabs.project (its sections together hold more than 65536000 "
                   "resource elements)\n");
    EXPECT_TRUE(record.cfg_list.empty());
}

// Under memory pressure a load either comes back whole or fails with the configuration as it
// was; a block whose texts could not be applied for want of memory must not be taken as read.
// Each headroom runs in a child whose address space may grow by that much only.
TEST(CustomOfdmSectionMemory, ALoadShortOfMemoryFailsInsteadOfComingBackDamaged)
{
    // 8 blocks of 256 x 4096 cells: 8 MB of elements each.
    const auto document = grid_section(256, 4096, 8, "0:255", "-2048:2047");
    cfg_custom_ofdm_t cfg;
    const std::string before = section_text(cfg);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    int failed_loads = 0;
    for (const std::uint64_t headroom_mb : {8, 16, 24, 32, 48, 64, 256}) {
        SCOPED_TRACE(std::to_string(headroom_mb) + " MB of headroom");
        const brimvale_test::child_outcome_t outcome =
            brimvale_test::run_with_address_space_headroom(headroom_mb << 20, [&] {
                if (!cfg.load_state(section_of(*document)))
                    return section_text(cfg) == before;
                const auto& blocks = setting_of(cfg).get_resource_manager().get_resource_block_list();
                bool whole = blocks.size() == 8;
                for (const auto& block : blocks)
                    whole = whole && block.get_symbol_index_list_string() == "0:255" &&
                            block.get_subcarrier_index_list_string() == "-2048:2047" &&
                            block.get_resource_element_list().size() == 256u * 4096u;
                return whole;
            });
        EXPECT_TRUE(outcome.exited) << outcome.output;
        EXPECT_TRUE(outcome.result) << outcome.output;
        failed_loads += outcome.output.find("Out of Memory!") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(failed_loads, 0);      // some headroom was too small to load
    EXPECT_LT(failed_loads, 7);      // and 256 MB was enough
}

} // namespace
