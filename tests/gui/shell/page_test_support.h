#pragma once
// A page built on ui_page_base_t alone: a configuration whose generation can be held on a gate
// (calls, threads and destructions counted), two setup trees ("Waveform Setup": "Packet") and a
// second configuration class for foreign state files.
#include "ui_page_base.h"

#include "files_io/arb_download.h"
#include "files_io/arb_file_writer.h"
#include "files_io/visa_comm_facade.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_tree_parameter.h"
#include "signal_lib/lib_stop_request.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtWidgets/QAction>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace page_test {

// How long a test waits for what must come (a job at its gate, a stop seen): only a failing test
// waits it out, so no machine is too slow for it.
constexpr std::chrono::milliseconds k_ample_wait = std::chrono::seconds(30);

// How long a test holds a job on its gate while the GUI thread must go on, and the longest the GUI
// thread may then go without its events: one that waits for the job shows the whole hold, a busy
// machine never comes near it.
constexpr std::chrono::milliseconds k_job_hold = std::chrono::seconds(4);
constexpr qint64 k_gap_far_below_hold_ms = 1000;

// How long a step that a sound build never lets another thread through holds the GUI thread, to
// give a faulty build's thread its chance to go through: a sound build passes whatever the
// machine's speed, a faulty one's thread goes through at once.
constexpr std::chrono::milliseconds k_fault_chance{1500};

// Holds the generations of jobs until opened; counts the generations that reached it.
class gate_t {
public:
    void close()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // While on, held work waits for the gate to open even when its stop request is raised (as a
    // step that looks at the request only at its end), and is stopped there once it opens: whoever
    // waits for such work shows the whole hold.
    void hold_through_stop(bool on)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_through_stop_ = on;
    }
    // Waits until the gate opens, or, for work under a stop request (a generation job), until the
    // request is raised: then false, at once, as a generation looking at it between its steps.
    bool pass() { return wait_open(true); }
    // Waits until the gate opens, whatever stop request stands (work that does not look at one).
    void hold() { wait_open(false); }
    // Waits (bounded) until `count` held works were stopped at the gate.
    bool wait_stopped(int count, std::chrono::milliseconds patience = k_ample_wait)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return stopped_ >= count; });
    }
    int stopped()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopped_;
    }
    // Waits (bounded) until `count` generations reached the gate.
    bool wait_entered(int count, std::chrono::milliseconds patience = k_ample_wait)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return entered_ >= count; });
    }
    int entered()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }

private:
    // With the lock held.
    bool _stopped()
    {
        ++stopped_;
        changed_.notify_all();
        return false;
    }

    bool wait_open(bool stoppable)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        while (!open_) {
            if (stoppable && !hold_through_stop_ && dsq::stop_requested())
                return _stopped();
            changed_.wait_for(lock, std::chrono::milliseconds(2));
        }
        if (stoppable && hold_through_stop_ && dsq::stop_requested())
            return _stopped();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_through_stop_ = false;
    bool open_ = true;
    int entered_ = 0;
    int stopped_ = 0;
};

inline gate_t*& current_gate()
{
    static gate_t* gate = nullptr;
    return gate;
}

// Holds the reading of a state file on a worker (a page's Recall), apart from the jobs' gate.
inline gate_t*& current_load_gate()
{
    static gate_t* gate = nullptr;
    return gate;
}

// What configurations did, over all instances.
struct counters_t {
    std::atomic<int> generations{0};
    std::atomic<int> presets{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> live{0};
    std::atomic<int> destroyed_while_generating{0};
    // Saves, downloads and state writes that found a stop request raised in their thread by their
    // end: the page never runs them under one.
    std::atomic<int> deliveries_under_stop{0};
    // Change callbacks called from a job's worker.
    std::atomic<int> worker_callbacks{0};
};
inline counters_t& counters()
{
    static counters_t all;
    return all;
}

class fake_cfg_t : public dsq::cfg_protocol_base_t {
public:
    static constexpr int k_code = dsq::protocol_type::ieee_802154_oqpsk_bpsk;

    fake_cfg_t() { ++counters().live; }
    ~fake_cfg_t() override
    {
        if (generating)
            ++counters().destroyed_while_generating;
        ++counters().destroyed;
        --counters().live;
    }

    bool generate_iq_data(dsq::lib_iq_data_arr_t& iq) override
    {
        generating = true;
        generation_thread = QThread::currentThread();
        ++counters().generations;
        ++generated;
        // Jobs only: the GUI thread, held, could never open the gate.
        gate_t* gate = current_gate();
        if (!on_gui_thread())
            call_back_from_worker();
        if (gate && !on_gui_thread()) {
            if (!gate->pass()) { // stopped: what it made so far goes, nothing is reported
                iq.clear();
                generating = false;
                return false;
            }
            if (!name_after_job.empty())
                name = name_after_job;
        }
        if (notify_while_generating && callback)
            callback(true);
        iq.clear();
        if (succeed)
            for (int n = 0; n < points; ++n)
                iq.emplace_back(amplitude * std::cos(0.05 * n * cycles), amplitude * std::sin(0.05 * n * cycles));
        generating = false;
        return succeed;
    }
    // Save and Download pass the gate too; with held samples they go through the real ".ARB"
    // writer and download stream. As the real ones, which generate the waveform first, they give
    // up on a stop request: false, nothing written or sent.
    bool save_waveform_file(const std::string& path) override
    {
        in_use use(*this);
        if (use.stopped)
            return false;
        arb_paths.push_back(path);
        if (!held_iq.empty())
            return dsq::save_arb_file(held_header, held_iq, path) && arb_result;
        return arb_result;
    }
    bool download_waveform_to_instrument() override
    {
        in_use use(*this);
        if (use.stopped)
            return false;
        if (!held_iq.empty())
            return dsq::download_arb_waveform(held_header, held_iq);
        dsq::visa_comm_facade_t facade;
        const std::string bytes = "waveform " + name;
        return facade.send_waveform_file(bytes.data(), dsq::uint32(bytes.size()));
    }
    void preset() override
    {
        ++counters().presets;
        name = "Default";
        cycles = 1;
    }
    bool save_state(pugi::xml_node element) override
    {
        in_use use(*this);
        element.append_attribute("ProtocolType").set_value(dsq::get_protocol_type_name(code()).c_str());
        element.append_child("WaveformName").text().set(name.c_str());
        element.append_child("Cycles").text().set(cycles);
        return true;
    }
    bool load_state(pugi::xml_node element) override
    {
        gate_t* gate = current_load_gate();
        if (gate && !on_gui_thread() && !gate->pass())
            return false; // stopped while held: the reading gives up
        int stored = -1;
        if (!dsq::get_protocol_type_by_name(element.attribute("ProtocolType").value(), &stored) || stored != code())
            return false;
        name = element.child("WaveformName").text().get();
        cycles = element.child("Cycles").text().as_int(1);
        return true;
    }

    void set_callback(dsq::change_callback_t change) { callback = std::move(change); }
    dsq::fp64 get_waveform_length() const { return points * 1e-6; }
    dsq::uint32 get_total_sample_points() const { return dsq::uint32(points); }
    virtual int code() const { return k_code; }

    std::string name = "Default";
    int cycles = 1;
    int points = 400;
    double amplitude = 0.8;
    bool succeed = true;
    bool arb_result = true;
    bool notify_while_generating = false;
    // Set: a job's generation, save or download first holds on this gate, then calls the change
    // callback from its worker (a configuration that reports before it starts its work).
    gate_t* callback_gate = nullptr;
    // Taken by a job's generation once it passed the gate: what work that waited for it sees.
    std::string name_after_job;
    std::atomic<bool> generating{false};
    std::atomic<int> generated{0}; // by this configuration alone
    std::atomic<QThread*> generation_thread{nullptr};
    std::vector<std::string> arb_paths;
    dsq::change_callback_t callback;
    dsq::lib_iq_data_arr_t held_iq;
    std::string held_header = "CheckCode,0000000000000000,Name,held,IQData,";
    std::atomic<QThread*> save_thread{nullptr};

private:
    static bool on_gui_thread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
    void call_back_from_worker()
    {
        if (!callback_gate)
            return;
        callback_gate->hold();
        ++counters().worker_callbacks;
        if (callback)
            callback(true);
    }

    // A save or download: counted as generating (destruction meanwhile is a fault), held on the
    // gate; stopped once a stop request stood at the gate or after it.
    struct in_use {
        explicit in_use(fake_cfg_t& cfg) : cfg_(cfg)
        {
            cfg_.generating = true;
            cfg_.save_thread = QThread::currentThread();
            if (!on_gui_thread())
                cfg_.call_back_from_worker();
            gate_t* gate = current_gate();
            stopped = (gate && !gate->pass()) || dsq::stop_requested();
        }
        ~in_use()
        {
            if (dsq::stop_request_raised())
                ++counters().deliveries_under_stop;
            cfg_.generating = false;
        }
        fake_cfg_t& cfg_;
        bool stopped = false;
    };
};

// Another page's configuration.
class foreign_cfg_t : public fake_cfg_t {
public:
    static constexpr int k_code = dsq::protocol_type::ieee_802154_sun_fsk;
    int code() const override { return k_code; }
};

// The fake page's own class; the foreign one shares its behaviour but not its class.
class own_cfg_t final : public fake_cfg_t {};

inline std::unique_ptr<dsq::cfg_protocol_base_t> create_fake_config(int code)
{
    if (code == fake_cfg_t::k_code)
        return std::make_unique<own_cfg_t>();
    if (code == foreign_cfg_t::k_code)
        return std::make_unique<foreign_cfg_t>();
    return nullptr;
}

// A setup tree with one value row that shows the configuration's waveform name.
class fake_tree_t : public ui_tree_parameter_t {
public:
    fake_tree_t(const QString& node, const QString& row, own_cfg_t* config) : cfg(config)
    {
        add_node(node);
        field = new ui_line_widget_t(row);
        add_item(node, field);
        refresh_from_cfg();
    }
    void set_cfg(own_cfg_t* config)
    {
        cfg = config;
        ++set_cfg_calls;
        refresh_from_cfg();
        if (on_set_cfg)
            on_set_cfg();
    }
    void refresh_from_cfg()
    {
        ++refreshes;
        field->line_edit->setText(QString::fromStdString(cfg->name));
    }
    QString shown() const { return field->line_edit->text(); }

    own_cfg_t* cfg;
    ui_line_widget_t* field;
    int set_cfg_calls = 0;
    int refreshes = 0;
    // Runs inside the page's adoption of a configuration, once this tree shows it.
    std::function<void()> on_set_cfg;
};

class fake_page_t : public ui_page_base_t {
public:
    explicit fake_page_t(QWidget* parent = nullptr) : ui_page_base_t(parent)
    {
        auto config = std::make_unique<own_cfg_t>();
        waveform_tree = new fake_tree_t("Waveform", "Waveform Name", config.get());
        packet_tree = new fake_tree_t("Packet", "Packet Name", config.get());
        page_layout_t layout;
        layout.navigation_children = QStringList{"Packet"};
        build_page(std::move(config), cfg_access_of<own_cfg_t>(),
                   {setup_entry<own_cfg_t>(waveform_tree), setup_entry<own_cfg_t>(packet_tree)}, layout);
        set_config_creator(create_fake_config);
    }
    own_cfg_t* cfg() const { return static_cast<own_cfg_t*>(get_cfg()); }

    fake_tree_t* waveform_tree;
    fake_tree_t* packet_tree;
};

// Starts the page's Update as a job held on the gate, closed first; true once the job reached it.
inline bool start_held_update(ui_page_base_t& page, gate_t& gate)
{
    gate.close();
    const int entered = gate.entered();
    page.get_update_action()->trigger();
    return gate.wait_entered(entered + 1);
}

// A suite whose fake page's jobs pass a gate of its own (open until a test closes it), on top
// of base_t, the suite's own setup. The page, built at its first use, goes with its last job
// before the gate does.
template <class base_t = testing::Test>
class gated_page_test_t : public base_t {
protected:
    void SetUp() override
    {
        base_t::SetUp();
        current_gate() = &gate_;
    }
    void TearDown() override
    {
        gate_.open();
        page_.reset();
        QThreadPool::globalInstance()->waitForDone();
        current_gate() = nullptr;
        base_t::TearDown();
    }
    fake_page_t& page()
    {
        if (!page_)
            page_ = std::make_unique<fake_page_t>();
        return *page_;
    }

    gate_t gate_;
    std::unique_ptr<fake_page_t> page_;
};

} // namespace page_test
