// The custom OFDM configuration: the notification rule over every kind of setter, the block
// list and its current block, bad block numbers, generate_iq_data, the ".ARB" header, and the
// default and LTE setups saved and downloaded to the loopback instrument.
#include "cfg_custom_ofdm.h"
#include "test_support.h"
#include "visa_test_support.h"

#include "files_io/arb_file_writer.h"
#include "files_io/visa_comm_facade.h"
#include "signal_lib/plib.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;
namespace ofdm = dsq::custom_ofdm_mod;
using iq_t = std::complex<fp64>;

// A configuration whose flag is cleared by a generation, with the page callback recorded.
struct CfgCustomOfdm : ::testing::Test {
    // The callback is registered before the first generation, which clears the modified flag; the
    // calls that generation records are then dropped, so each test starts clean with an empty
    // record.
    void SetUp() override
    {
        cfg.set_callback([this](bool v) { calls.push_back(v); });
        // An ASSERT inside a lambda returns only from the lambda; a failed generation is still
        // recorded as a fatal test failure.
        brimvale_test::capture_stdout([&] { ASSERT_TRUE(cfg.output.generate_waveform()); });
        calls.clear();
    }
    // Runs the action and tells whether it marked the configuration modified, then clears the
    // flag again by hand.
    bool notifies(const std::function<void()>& action)
    {
        action();
        // The flag is read before it is cleared, so the result reflects only what the action did.
        const bool modified = cfg.is_modified();
        // _on_modified(false) clears the flag directly, leaving the configuration as a generation
        // would.
        cfg._on_modified(false);
        calls.clear();
        return modified;
    }
    cfg_custom_ofdm_t cfg;
    std::vector<bool> calls;
};

struct notify_case_t {
    const char* name;
    std::function<void(cfg_custom_ofdm_t&)> action;
    // Whether the configuration should report itself modified after the action.
    bool expected;
};

// Each case starts from the 64-point layout (blocks 1 and 2 preambles, 3 data) and says
// whether it marks the configuration modified.
std::vector<notify_case_t> notify_cases()
{
    // The false cases store nothing new: equal values, values within 1e-12, clamps that land back
    // on the stored value, refused input, and file settings.
    return {
        {"fft length changed", [](auto& c) { c.settings.set_fft_length(128); }, true},
        {"fft length equal", [](auto& c) { c.settings.set_fft_length(c.settings.get_fft_length()); }, false},
        {"fft length rounds back", [](auto& c) { c.settings.set_fft_length(c.settings.get_fft_length() + 1); }, false},
        {"phase within 1e-12", [](auto& c) { c.settings.set_initial_phase(c.settings.get_initial_phase() + 1e-13); }, false},
        {"phase changed", [](auto& c) { c.settings.set_initial_phase(10.0); }, true},
        {"phase clamped back to the stored 0", [](auto& c) { c.settings.set_initial_phase(-5.0); }, false},
        {"window beta clamped to stored maximum",
         [](auto& c) { c.settings.set_window_beta(0.5); c._on_modified(false); c.settings.set_window_beta(0.9); }, false},
        {"sample rate equal", [](auto& c) { c.settings.set_system_sample_frequency(c.settings.get_system_sample_frequency()); }, false},
        {"sample rate changed", [](auto& c) { c.settings.set_system_sample_frequency(1e7); }, true},
        {"ratio clamped back resets the mask",
         [](auto& c) {
             // The ratio goes to 128 and a custom mask is set, and the flag is cleared; a later
             // ratio of 500 clamps back to 128 yet still counts as a change because the mask is
             // reset.
             c.baseband.set_oversampling_ratio(128);
             c.baseband.set_cfr_filter_mask({{-1.0, 0.0}, {1.0, 0.0}});
             c._on_modified(false);
             c.baseband.set_oversampling_ratio(500);
         },
         true},
        {"ratio clamped back, mask as reset",
         [](auto& c) { c.baseband.set_oversampling_ratio(128); c._on_modified(false); c.baseband.set_oversampling_ratio(500); },
         false},
        {"suffix entries changed",
         [](auto& c) {
             custom_ofdm_cyclic_length_t entry(0.5);
             entry.set_symbol_index_arr(c.settings.get_frame_symbol_number(), {2});
             EXPECT_TRUE(c.settings.set_cyclic_suffix_length_config({entry}));
         },
         true},
        {"prefix entries refused",
         [](auto& c) {
             // Two entries that both name symbol 1 are refused together, and the refusal leaves
             // the flag clear.
             custom_ofdm_cyclic_length_t a(0.5), b(0.25);
             a.set_symbol_index_arr(c.settings.get_frame_symbol_number(), {1});
             b.set_symbol_index_arr(c.settings.get_frame_symbol_number(), {1});
             EXPECT_FALSE(c.settings.set_cyclic_prefix_length_config({a, b}));
         },
         false},
        {"power reference changed", [](auto& c) { c.settings.set_power_reference_type(2); }, true},
        {"filter length refused for user taps",
         [](auto& c) {
             c.settings.set_baseband_filter_type(4);
             // The type change is wiped from the flag first, so only the refused length call is
             // judged.
             c._on_modified(false);
             EXPECT_FALSE(c.settings.set_baseband_filter_length(7));
         },
         false},
        {"mask empty", [](auto& c) { EXPECT_FALSE(c.baseband.set_cfr_filter_mask({})); }, false},
        {"mask equal", [](auto& c) { EXPECT_TRUE(c.baseband.set_cfr_filter_mask(c.baseband.get_cfr_filter_mask())); }, false},
        {"cfr block size above the frame",
         [](auto& c) { c.baseband.set_cfr_block_size(1 << 30); c._on_modified(false); c.baseband.set_cfr_block_size((1 << 30) + 1); },
         false},
        {"carrier offsets refused", [](auto& c) { EXPECT_FALSE(c.baseband.set_multicarrier_frequency_offsets({})); }, false},
        {"carrier offsets changed", [](auto& c) { EXPECT_TRUE(c.baseband.set_multicarrier_frequency_offsets({1e6, 2e6})); }, true},
        {"positive power offset stored as the 0 dB there",
         [](auto& c) { EXPECT_TRUE(c.baseband.set_multicarrier_power_offsets({3.0})); }, false},
        {"block name changed", [](auto& c) { EXPECT_TRUE(c.resources.set_block_name(1, "x")); }, true},
        {"block name equal", [](auto& c) { EXPECT_TRUE(c.resources.set_block_name(1, c.resources.get_block_name(1))); }, false},
        {"rotation phase changed", [](auto& c) { EXPECT_TRUE(c.resources.set_block_rotation_phase(1, 45.0)); }, true},
        {"modulation refused", [](auto& c) { EXPECT_FALSE(c.resources.set_block_modulation_type(3, 12)); }, false},
        {"modulation equal",
         [](auto& c) { EXPECT_TRUE(c.resources.set_block_modulation_type(3, c.resources.get_block_modulation_type(3))); }, false},
        {"payload values changed", [](auto& c) { EXPECT_TRUE(c.resources.set_block_payload_iq_data(1, {iq_t(0.5, 0.5)})); }, true},
        {"symbol text changed", [](auto& c) { EXPECT_TRUE(c.resources.set_block_symbol_index_list(3, "4:9")); }, true},
        {"symbol text refused", [](auto& c) { EXPECT_FALSE(c.resources.set_block_symbol_index_list(3, "x")); }, false},
        {"bad block number", [](auto& c) { EXPECT_FALSE(c.resources.set_block_enable(99, false)); }, false},
        {"remove without a current block",
         [](auto& c) {
             // Blocks are removed until there is no current block; remove and copy with nothing
             // selected must then leave the flag clear.
             while (c.resources.get_current_block_index() > 0)
                 c.resources.remove_resource_block();
             c._on_modified(false);
             c.resources.remove_resource_block();
             c.resources.copy_resource_block();
         },
         false},
        {"preset", [](auto& c) { c.update.preset(); }, true},
        {"file settings", [](auto& c) { c.files.set_waveform_name("n"); c.files.set_waveform_comment("c"); c.files.set_marker_source(1, 3); }, false},
    };
}

TEST_F(CfgCustomOfdm, NotifiesExactlyWhenSomethingStoredChanged)
{
    const std::vector<notify_case_t> cases = notify_cases();
    for (const notify_case_t& item : cases) {
        // Each case starts from a preset with the flag cleared, so one case's changes cannot leak
        // into the next.
        cfg.update.preset();
        cfg._on_modified(false);
        bool modified = false;
        // Output is captured so that refusal reports stay out of the log.
        brimvale_test::capture_stdout([&] { modified = notifies([&] { item.action(cfg); }); });
        EXPECT_EQ(modified, item.expected) << item.name;
    }
}

// The count moves with every stored change, also while the flag is already set (views rebuilt
// from the configuration rely on it), and not for a generation.
TEST_F(CfgCustomOfdm, ChangeCountMovesWithEveryStoredChange)
{
    for (const notify_case_t& item : notify_cases()) {
        cfg.update.preset();
        // Here the flag is already set before each action, so only the count can show that
        // something changed.
        cfg._on_modified(true);
        const std::uint64_t before = cfg.get_change_count();
        brimvale_test::capture_stdout([&] { item.action(cfg); });
        // Only the cases expected to change something are checked.
        if (item.expected) {
            EXPECT_GT(cfg.get_change_count(), before) << item.name;
        }
    }
    const std::uint64_t before = cfg.get_change_count();
    // A successful generation clears the flag but must leave the count where it was.
    brimvale_test::capture_stdout([&] { ASSERT_TRUE(cfg.output.generate_waveform()); });
    EXPECT_EQ(cfg.get_change_count(), before);
}

TEST_F(CfgCustomOfdm, PageHearsOnlyTransitions)
{
    // Two changes in a row call back once, because the second finds the flag already set.
    cfg.settings.set_initial_phase(10.0);
    cfg.settings.set_initial_phase(20.0);
    EXPECT_EQ(calls, std::vector<bool>({true}));
    ASSERT_TRUE(cfg.output.generate_waveform());
    EXPECT_EQ(calls, std::vector<bool>({true, false}));
    // A failing generation calls nothing and leaves the flag set.
    cfg.settings.set_fft_length(16384);
    // With the 16384-point FFT above, ratio 128 and 300 frames make the waveform exceed the sample
    // limit, as the failure text checked below shows.
    cfg.baseband.set_oversampling_ratio(128);
    cfg.baseband.set_waveform_frame_number(300);
    calls.clear();
    bool generated = true;
    brimvale_test::capture_stdout([&] { generated = cfg.output.generate_waveform(); });
    EXPECT_FALSE(generated);
    EXPECT_NE(cfg.output.get_last_failure().find("exceeds the sample limit"), std::string::npos)
        << cfg.output.get_last_failure();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(cfg.is_modified());
    lib_iq_data_arr_t iq{iq_t(1.0, 0.0)};
    // After the failed generation, generate_iq_data refuses and leaves the caller's single sample
    // in place.
    EXPECT_FALSE(cfg.generate_iq_data(iq));
    EXPECT_EQ(iq.size(), 1u);
}

TEST(CfgCustomOfdmLifecycle, ConstructorLeavesTheFlagSetAndNoWaveform)
{
    cfg_custom_ofdm_t cfg;
    // A new configuration counts as modified and has nothing to hand out until its first
    // generation.
    EXPECT_TRUE(cfg.is_modified());
    lib_iq_data_arr_t iq;
    EXPECT_FALSE(cfg.generate_iq_data(iq));
    std::vector<bool> calls;
    cfg.set_callback([&](bool v) { calls.push_back(v); });
    // Registering a callback does not report the current state.
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(cfg.output.generate_waveform());
    EXPECT_EQ(cfg.output.get_last_failure(), "");
    // The first generation reports the cleared state once.
    EXPECT_EQ(calls, std::vector<bool>({false}));
    ASSERT_TRUE(cfg.generate_iq_data(iq));
    EXPECT_EQ(iq.size(), 20800u);
    lib_iq_data_arr_t waveform;
    cfg.baseband.set_waveform_frame_number(2);
    // A frame-count change after generating leaves the stored result alone: still 20800 samples.
    ASSERT_TRUE(cfg.output.get_waveform_iq_data(waveform));
    EXPECT_EQ(waveform.size(), 20800u) << "results describe the last generation";
}

TEST_F(CfgCustomOfdm, BlockListOperationsMoveTheCurrentBlock)
{
    auto names = [this] {
        std::string all;
        for (const auto& block : cfg.resources.get_resource_block_list())
            all += block.name + ";";
        return all;
    };
    // Removing block 1 each time empties the list whatever its length.
    while (cfg.resources.get_block_count() > 0) {
        ASSERT_TRUE(cfg.resources.set_current_block_index(1));
        cfg.resources.remove_resource_block();
    }
    cfg._on_modified(false);
    EXPECT_EQ(cfg.resources.get_current_block_index(), 0);
    EXPECT_TRUE(notifies([&] { cfg.resources.add_resource_block(ofdm::k_block_pilot); }));
    EXPECT_EQ(cfg.resources.get_current_block_index(), 1);
    EXPECT_TRUE(notifies([&] { cfg.resources.add_resource_block(ofdm::k_block_data); }));
    EXPECT_EQ(cfg.resources.get_current_block_index(), 2);
    // The last block cannot move down; the refusal does not notify.
    EXPECT_FALSE(notifies([&] { EXPECT_FALSE(cfg.resources.move_resource_block_down()); }));
    EXPECT_TRUE(notifies([&] { EXPECT_TRUE(cfg.resources.move_resource_block_up()); }));
    EXPECT_EQ(names(), "Data;Pilot;");
    EXPECT_EQ(cfg.resources.get_current_block_index(), 1);
    EXPECT_FALSE(notifies([&] { EXPECT_FALSE(cfg.resources.move_resource_block_up()); }));
    EXPECT_TRUE(notifies([&] { cfg.resources.copy_resource_block(); }));
    // The copy of the current block, Data, is appended at the end of the list and becomes current.
    EXPECT_EQ(names(), "Data;Pilot;Copy of Data;");
    EXPECT_EQ(cfg.resources.get_current_block_index(), 3);
    // 4 is past the three blocks and 0 is below 1, so both are refused and the current block stays
    // 3.
    EXPECT_FALSE(cfg.resources.set_current_block_index(4));
    EXPECT_FALSE(cfg.resources.set_current_block_index(0));
    EXPECT_EQ(cfg.resources.get_current_block_index(), 3);
    ASSERT_TRUE(cfg.resources.set_current_block_index(1));
    EXPECT_TRUE(notifies([&] { cfg.resources.remove_resource_block(); }));
    EXPECT_EQ(names(), "Pilot;Copy of Data;");
    // Removing block 1 leaves no current block rather than selecting a neighbour.
    EXPECT_EQ(cfg.resources.get_current_block_index(), 0);
}

TEST_F(CfgCustomOfdm, BadBlockNumbersAreReportedAndRefused)
{
    const std::string message = "cfg_custom_ofdm_resource_manager_t::get_resource_block Report : Invalid Block Index!\n";
    const int32 count = cfg.resources.get_block_count();
    // 0, -1 and one past the count cover both sides of the 1-based range.
    for (int32 bad : {0, -1, count + 1}) {
        EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_FALSE(cfg.resources.set_block_boost_level(bad, 2.0)); }), message);
        EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_EQ(cfg.resources.get_resource_block(bad), nullptr); }), message);
        EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg.resources.get_block_name(bad).empty()); }), message);
        // Both calls print the report, so the captured text is the message twice.
        EXPECT_EQ(brimvale_test::capture_stdout([&] {
                      EXPECT_FALSE(cfg.resources.set_block_payload_bit_data(bad, {1, 0}));
                      EXPECT_TRUE(cfg.resources.get_block_resource_element_list(bad).empty());
                  }),
                  message + message);
    }
    // None of the refused calls sets the flag.
    EXPECT_FALSE(cfg.is_modified());
}

TEST_F(CfgCustomOfdm, HeaderNamesTheFileRateAndRms)
{
    const std::string common = "FileType,IQ,Version,3.0,FileName,CurrentSettings,SoftwareName,Brimvale,"
                               "SoftwareVersion,2.0.0.1.2,ProtocolType,CustomOFDM,ProtocolVersion,Undefined,";
    // The header starts with the fixed fields, then the sample rate, an RMS value and a trailing
    // IQData field.
    const std::string header = cfg.files.get_arb_file_header();
    EXPECT_EQ(header.rfind(common, 0), 0u) << header;
    std::string expected_tail = "SampleRate,80000000,RMS,";
    EXPECT_EQ(header.substr(common.size(), expected_tail.size()), expected_tail);
    const std::string rms_text = header.substr(common.size() + expected_tail.size());
    // The RMS text ends with ",IQData,"; stod reads the number and stops at the first comma.
    EXPECT_EQ(rms_text.substr(rms_text.size() - 8), ",IQData,");
    lib_iq_data_arr_t frame;
    ASSERT_TRUE(cfg.output.get_frame_iq_data(frame));
    // The RMS written into the header matches the frame's own RMS to within 1e-14.
    EXPECT_NEAR(std::stod(rms_text), dsq::common_lib::plib_t::get_complex_array_rms(frame), 1e-14);
    cfg.files.set_waveform_name("wave,1\r\n");
    // Commas and line breaks are dropped from the name in the header, and ".ARB" is appended.
    EXPECT_NE(cfg.files.get_arb_file_header().find(",FileName,wave1.ARB,"), std::string::npos);
    cfg.update.preset();
    // Preset does not touch the waveform name, which is kept as given.
    EXPECT_EQ(cfg.files.get_waveform_name(), "wave,1\r\n");
    // Marker numbers run from 1 to 4; 0 and 5 are refused, and reading marker 5 gives 0.
    EXPECT_FALSE(cfg.files.set_marker_source(0, 1));
    EXPECT_FALSE(cfg.files.set_marker_source(5, 1));
    EXPECT_EQ(cfg.files.get_marker_source(5), 0u);
    EXPECT_TRUE(cfg.files.set_marker_source(4, 7));
    EXPECT_EQ(cfg.files.get_marker_source(4), 7u);
}

// Saving and downloading through the loopback instrument.
class CfgCustomOfdmInstrument : public brimvale_test::visa_registry_test_t {
protected:
    // Saves the waveform under name, downloads it, and checks that the instrument received "IQDA "
    // followed by the saved file's text; the download must not change the modified flag.
    void expect_download_matches_file(cfg_custom_ofdm_t& cfg, const std::string& name)
    {
        cfg.files.set_waveform_name(name);
        const std::string path = files_.file(name + ".ARB");
        bool saved = false;
        brimvale_test::capture_stdout([&] { saved = cfg.save_waveform_file(path); });
        ASSERT_TRUE(saved);
        const bool modified = cfg.is_modified();
        const std::size_t before = instrument_->stored_files().size();
        bool sent = false;
        brimvale_test::capture_stdout([&] { sent = cfg.download_waveform_to_instrument(); });
        ASSERT_TRUE(sent);
        EXPECT_EQ(cfg.is_modified(), modified);
        // The wait lasts until one more file has been stored, so the message is compared only
        // after it has arrived.
        ASSERT_TRUE(instrument_->wait_for_stored(before + 1));
        EXPECT_EQ(instrument_->stored_message(before), "IQDA " + brimvale_test::read_file_text(path));
    }
    dsq::visa_comm_facade_t facade_;
    brimvale_test::temp_dir_t files_;
};

TEST_F(CfgCustomOfdmInstrument, DefaultAndLteWaveformsReachTheInstrumentAsSaved)
{
    facade_.add_lan_resource("127.0.0.1");
    ASSERT_TRUE(facade_.connect_resource(k_lan_name));
    cfg_custom_ofdm_t cfg;
    expect_download_matches_file(cfg, "default");
    // Baseband settings are reset before the LTE setup so that nothing from the default run
    // carries over.
    cfg.update.reset_baseband_setting();
    cfg.update.setup_lte_downlink();
    cfg.baseband.set_multicarrier_phase_random(false);
    expect_download_matches_file(cfg, "lte");
}

TEST_F(CfgCustomOfdmInstrument, DownloadWithoutASessionFails)
{
    cfg_custom_ofdm_t cfg;
    bool sent = true;
    // No resource is connected in this test, so the download fails and prints its report.
    const std::string out = brimvale_test::capture_stdout([&] { sent = cfg.download_waveform_to_instrument(); });
    EXPECT_FALSE(sent);
    EXPECT_NE(out.find("cfg_custom_ofdm_t::download_wavefrom_to_instrument Report : Download Waveform Failed!\n"),
              std::string::npos);
}

} // namespace
