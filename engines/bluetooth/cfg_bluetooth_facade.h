#pragma once
// The plumbing shared by the generator-owning protocol configurations (Bluetooth, IEEE 802.15.4):
// each owns one generator of type waveform_t and forwards generate, save, download, preset and the
// change callback to it on the calling thread. base_t is the configuration interface the protocol
// family derives from. The derived configuration keeps its parameter forwarders and state section.
#include "files_io/arb_download.h"
#include "files_io/arb_file_writer.h"
#include "files_io/cfg_protocol_base.h"
#include "lib_report.h"

#include <memory>
#include <string>
#include <utility>

namespace dsq {

template <typename waveform_t, typename base_t = cfg_protocol_base_t>
class cfg_bluetooth_facade_t : public base_t {
public:
    // The generated waveform (iq is cleared first); false, iq empty, when generation failed.
    bool generate_iq_data(lib_iq_data_arr_t& iq) override
    {
        iq.clear();
        return _generate(iq);
    }

    // Why the last generation failed, as its first report said it; empty after a success.
    const std::string& get_last_failure() const { return last_failure_; }

    // Generates, then writes the ".ARB" file; a failed generation writes nothing.
    bool save_waveform_file(const std::string& path) override
    {
        lib_iq_data_arr_t iq;
        if (!_generate(iq))
            return false;
        return save_arb_file(generator_->get_arb_file_header(), iq, path);
    }

    // Generates, then sends the waveform to the open instrument session; writes
    // "download state = 1" or "= 0" once something was generated.
    bool download_waveform_to_instrument() override
    {
        lib_iq_data_arr_t iq;
        if (!_generate(iq))
            return false;
        const bool sent = download_arb_waveform(generator_->get_arb_file_header(), iq);
        report_line("download state = ", sent ? 1 : 0);
        return sent;
    }

    // A new generator at its defaults, given the stored callback again (the callback is not called).
    void preset() override
    {
        // The new generator is complete before the old one goes.
        generator_ = std::make_unique<waveform_t>();
        generator_->set_callback(callback_);
    }

    // The page's change callback: a copy goes to the generator, the original is kept for preset.
    void set_callback(change_callback_t callback)
    {
        generator_->set_callback(callback);
        callback_ = std::move(callback);
    }

protected:
    cfg_bluetooth_facade_t() : generator_(std::make_unique<waveform_t>()) {}
    ~cfg_bluetooth_facade_t() override = default;

    std::unique_ptr<waveform_t> generator_;
    // Kept so a replaced generator (preset, a recalled state) is given the page's callback again.
    change_callback_t callback_;

private:
    bool _generate(lib_iq_data_arr_t& iq)
    {
        const report_capture_t capture;
        const bool ok = generator_->get_iq_data(iq);
        last_failure_ = ok ? std::string() : capture.get_reason();
        return ok;
    }

    std::string last_failure_;
};

} // namespace dsq
