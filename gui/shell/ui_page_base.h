#pragma once
// The frame every waveform page shares: the toolbar (Preset, Save, Recall, Download, Update), the
// navigation tree over the stacked setup trees, the I/Q and spectrum previews, the configuration
// the page owns, one generation job at a time on the global thread pool, and the pulsing Update.
#include "files_io/cfg_protocol_base.h"
#include "files_io/protocol_state_file.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/widgets/value_saturation.h"
#include "signal_lib/lib_stop_request.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QSplitter;
class QStackedLayout;
class QToolBar;
class QTreeWidgetItem;
class ui_blink_animation_t;
class ui_tree_setup_t;
class ui_wave_widget_t;

class ui_page_base_t : public QWidget {
    Q_OBJECT
public:
    // Waits for nothing: a running generation is asked to stop, a save or download goes on beside
    // the window, and the configuration and previews are freed on a worker by whichever of this
    // page and its job lets go last.
    ~ui_page_base_t() override;

    // Takes over cfg, shows it in the setup trees and generates it as the page's job (a recalled
    // waveform may be large); the change callback is installed once that job's results are shown.
    // A configuration of another class than the page's (or null) is destroyed and the page stays
    // as it was. With generate_now false (a recalled tab that is not on show) that generation waits
    // until the page is first shown or generate_if_pending is called. A generation still running for
    // the configuration replaced is asked to stop; nothing waits for it.
    void set_cfg(std::unique_ptr<dsq::cfg_protocol_base_t> cfg, bool generate_now = true);
    // Starts the generation that set_cfg left for later, once; nothing when none waits.
    void generate_if_pending();
    bool is_generation_pending() const { return generation_pending_; }
    // Lends the configuration, once any running job has let go of it (a loan out, which only reads
    // it, is not waited for).
    dsq::cfg_protocol_base_t* get_cfg() const;

    // Pulses the Update button (or stops it fully opaque); from another thread the call is
    // queued to the GUI thread.
    void set_toolbar_update_action_blink(bool state);

    // A ".state" file holding this page's configuration alone; false when it was not written.
    bool save_state_to_file(const QString& FilePath);
    // Recalls a ".state" file as the page's job once the page is free: the file, and the source
    // files it names, are read beside the window while the page is held. Its first configuration
    // is adopted when it is of the page's class; otherwise the Recall error box says why and the
    // page stays as it was. A page that goes away meanwhile stops the reading and shows nothing.
    void recall_from_state_file(const QString& path);

    // The creator the state-file reader uses (create_protocol_config unless set).
    void set_config_creator(dsq::protocol_config_creator_t creator) { config_creator_ = creator; }

    QToolBar* get_tool_bar() const { return tool_bar_; }
    QAction* get_update_action() const { return update_action_; }
    ui_tree_setup_t* get_navigation_tree() const { return navigation_tree_; }
    QWidget* get_setup_panel() const { return setup_panel_; }
    QStackedLayout* get_stacked_layout() const { return stacked_layout_; }
    ui_wave_widget_t* get_wave_widget() const { return wave_widget_; }
    ui_iq_waveform_view_t* get_iq_view() const { return iq_view_; }
    ui_fft_spectrum_view_t* get_fft_view() const { return fft_view_; }
    const ui_blink_animation_t* get_blink() const { return blink_.get(); }
    // True from the start of a job until its results have been shown, and while the configuration
    // is lent.
    bool is_job_running() const { return job_active_ || loans_ > 0; }

    // Lends the configuration to work of another owner (the window's project save) on another
    // thread: the page is held at once, as during its own job (no new job starts), until release
    // has run (on any thread, once); the loan keeps the configuration alive until then. A job
    // running at lending may still use the configuration, and its results may still change or
    // replace it on the GUI thread (a recalled configuration adopted, a read import taken): the
    // borrower calls take on its own thread, which waits until both are over (or dropped by a stop)
    // and gives the configuration the page holds then. The GUI thread never waits for it.
    struct cfg_loan_t {
        std::function<dsq::cfg_protocol_base_t*()> take; // null: nothing lent
        std::function<void()> release;
    };
    cfg_loan_t lend_cfg();
    // Borrowers whose take waits now for the job or its results (any thread): a stop that drops
    // the results must wake them.
    int waiting_borrowers() const;

    // Hands owner to a worker, which drops it: what it holds (a waveform) may take long to free.
    static void free_on_worker(std::function<void()> owner);

    // Asks a running generation to stop (the window goes): its results are dropped, also those
    // already queued for the GUI thread, the page and its configuration stay as they were, and
    // work waiting for the job (a project save) goes on.
    void stop_generation();

public slots:
    // Sends the current waveform, as the page's job, to the instrument the download dialog
    // opened; the result comes as sig_download_data_callback.
    void download_waveform_to_instrument(QString resName);

signals:
    void sig_download_data_callback(QString resName, bool successed);

protected:
    // What the page's configuration class offers beyond the common interface; cfg_access_of
    // fills it for a class with get_waveform_length, get_total_sample_points and set_callback.
    // The two getters run on the worker thread, so they never reach the page.
    struct cfg_access_t {
        std::function<bool(const dsq::cfg_protocol_base_t*)> is_own_class;
        std::function<dsq::fp64(dsq::cfg_protocol_base_t&)> waveform_length;
        std::function<dsq::uint32(dsq::cfg_protocol_base_t&)> total_sample_points;
        std::function<void(dsq::cfg_protocol_base_t&, dsq::change_callback_t)> set_callback;
        // Optional, for a configuration whose generate_iq_data only hands over what an earlier
        // step made: that step, run right before it on the same thread (the job's worker, or the
        // GUI thread at construction and Preset); false fails the generation.
        std::function<bool(dsq::cfg_protocol_base_t&)> generate;
        // Optional: read after a failed generation on the same thread; a text not empty is shown
        // in an "Error" box over the main window once the cleared previews are shown.
        std::function<QString(dsq::cfg_protocol_base_t&)> failure_text;
    };
    template <class cfg_t>
    static cfg_access_t cfg_access_of();

    // One editor in the stack, with how it takes a new configuration and re-reads the current one.
    struct setup_entry_t {
        QWidget* widget = nullptr;
        std::function<void(dsq::cfg_protocol_base_t*)> set_cfg;
        std::function<void()> refresh_from_cfg;
    };
    template <class cfg_t, class tree_t>
    static setup_entry_t setup_entry(tree_t* tree);

    // Where pages differ in their frame.
    struct page_layout_t {
        QString navigation_title = "Waveform Setup";
        QStringList navigation_children;
        // Per child, the entry it hangs under: 0 the top, i the i-th child (an earlier one); empty
        // or short: under the top. Entries with children start expanded.
        QList<int> navigation_parents;
        // Widgets in place of the navigation tree and setup panel (none collapsible); none: the
        // usual pair.
        QList<QWidget*> setup_area;
        QList<QPair<QWidget*, QString>> extra_preview_tabs;
        int horizontal_handle = 4;
        int vertical_handle = 2;
        QList<int> horizontal_sizes{10000, 50000}; // empty: not set
        QList<int> vertical_sizes{16000, 10000};
        QString update_tooltip = "Update IQ waveform display";
    };

    explicit ui_page_base_t(QWidget* parent = nullptr);
    // Completes construction from the subclass constructor (so that the hooks reach it): adopts
    // cfg, stacks the setup entries, lays out, builds toolbar and navigation, shows the default
    // waveform and installs the change callback.
    void build_page(std::unique_ptr<dsq::cfg_protocol_base_t> cfg, cfg_access_t access,
                    std::vector<setup_entry_t> entries, page_layout_t layout);

    bool event(QEvent* event) override;
    // The first show of a page whose recalled configuration waits starts its generation.
    void showEvent(QShowEvent* event) override;
    // A closed page takes no more results: a job that ends after it shows nothing, and a running
    // generation is asked to stop.
    void closeEvent(QCloseEvent* event) override;

    // Further toolbar buttons after Update.
    virtual void extend_toolbar(QToolBar* /*bar*/) {}

    // Generates in the GUI thread and shows the result; false when the configuration failed.
    // For construction and Preset, whose waveforms are small.
    virtual bool generate_waveform();
    // Starts the generation of Update and of an adopted configuration as the page's job; false
    // when none started. The job prepares the previews too: the GUI thread only shows them.
    virtual bool start_generation_job();

    // Both previews of a waveform, ready to show.
    struct previews_t {
        ui_iq_waveform_view_t::prepared_t iq;
        ui_fft_spectrum_view_t::prepared_t spectrum;
    };
    // Everything the previews draw that grows with the waveform; on any thread (a job's worker).
    // The storage of earlier previews (recycled) is freed or used again.
    static previews_t prepare_previews(const dsq::lib_iq_data_arr_t& iq, dsq::fp64 length, dsq::uint32 points,
                                       previews_t recycled = {});
    // Hands prepared previews to the views (GUI thread); the work left does not grow with them.
    void show_previews(previews_t previews);
    // Before a job that brings new previews: the views let go of their samples (their pictures
    // stay) and hand them over for the job to prepare the new ones in, so the old and the new
    // previews never take memory together and the new spectrum finds its pages in place. The job
    // owns what it is given: what it leaves goes with it on its thread.
    std::shared_ptr<previews_t> park_previews();
    // Whether Save as ".ARB" has samples to write: those of the last successful generation shown.
    virtual bool has_waveform_to_save() const { return has_waveform_; }
    // Starts writing the ".ARB" file of Save as the page's job, which reports a failure; false
    // (reported by Save) when none started.
    virtual bool save_waveform_to_file(const QString& FilePath);
    // Work on the configuration alone, on a job's worker (it never reaches the page).
    using cfg_job_t = std::function<bool(dsq::cfg_protocol_base_t&)>;
    // What the download of the slot runs on the job's worker; true when the instrument took it.
    virtual cfg_job_t waveform_sender() const;
    // Runs write as the page's job; false writes no file and shows the save's error box.
    bool save_in_job(const QString& path, cfg_job_t write);
    virtual void _on_preset_triggered();
    virtual void _on_save_triggered();
    virtual void _on_recall_triggered();
    virtual void _on_download_triggered();
    virtual void _on_update_triggered();

    // Long work of the page: `work` runs on the global thread pool and returns the step that then
    // runs in the GUI thread (it owns the results). Toolbar and setup stay disabled until that
    // step ran. False, nothing started, while a job runs. Work must hold what it uses (share_cfg),
    // never the page: a page that goes away does not wait for it. run_job's work (a save, a
    // download) always ends as it would have, and its step only reports: it leaves the
    // configuration as it is. A generation's work runs under a stop request that the page raises
    // when it goes; its step may change or replace the configuration, and a borrower waits for it.
    // What a stopped generation returns is freed on its worker.
    using gui_step_t = std::function<void()>;
    bool run_job(std::function<gui_step_t()> work);
    bool run_generation_job(std::function<gui_step_t()> work);
    // Runs request in the GUI thread once no job runs and no loan is out, after the requests kept
    // before it (at once when the page is free): a save, recall or download asked for while a job
    // runs or finishes waits for it instead of failing. A closed page drops what still waits.
    void run_when_free(std::function<void()> request);
    // Returns once no job uses the configuration any more (its results may still be pending).
    void wait_for_job() const;
    // Runs call in the GUI thread: at once from it, otherwise queued on the page (dropped when the
    // page is closed or gone). Safe from a job's worker.
    void post_to_gui_thread(std::function<void()> call);
    // The same as a function that outlives the page: for callbacks a configuration or an engine
    // keeps and calls from a job's worker, which must never reach the page itself.
    using gui_poster_t = std::function<void(std::function<void()>)>;
    gui_poster_t gui_poster() const;
    // The configuration for a job to hold while it works (it may outlive the page).
    std::shared_ptr<dsq::cfg_protocol_base_t> share_cfg() const { return cfg_; }

    const std::vector<setup_entry_t>& get_setup_entries() const { return entries_; }
    // Changes with every adopted configuration: a job's results carry the one they were made for.
    quint64 get_cfg_serial() const { return cfg_serial_; }

private:
    struct generation_t {
        previews_t previews;
        bool ok = false;
        bool has_samples = false;
        QString failure;
    };
    struct job_sync_t;

    void create_toolbar();
    void create_navigation_tree(const QString& title, const QStringList& children, const QList<int>& parents);
    void register_blink_callback();
    void _build_splitters(const page_layout_t& layout);
    void _on_navigation_clicked(QTreeWidgetItem* item);
    static generation_t _generate(dsq::cfg_protocol_base_t& cfg, const cfg_access_t& access,
                                  previews_t recycled = {});
    void _show_generation(generation_t& result);
    // Runs a job's step; results: a generation's, which a borrower waits for (see job_sync_t).
    void _finish_job(gui_step_t step, bool results);
    bool _start_job(std::function<gui_step_t()> work, std::shared_ptr<dsq::lib_stop_request_t> stop);
    // The page takes no more results and its generation is asked to stop (closed or destroyed).
    void _let_go();
    // Generates an adopted configuration as a job once the page is free (run_when_free).
    void _generate_adopted();
    // Disables the page while a job runs or its configuration is lent, enables it after.
    void _refresh_busy();
    static bool _write_state_file(const std::string& file, dsq::cfg_protocol_base_t& cfg);
    // What a ".state" file holds for the page: its first configuration when it is of the page's
    // class, else none and why. On any thread; every other configuration goes there.
    struct recalled_t {
        std::unique_ptr<dsq::cfg_protocol_base_t> cfg;
        QString reason;
    };
    static recalled_t _read_state_file(const std::string& file, const dsq::protocol_config_creator_t& creator,
                                       const cfg_access_t& access);
    // Starts the requests kept by run_when_free while the page is free, in order.
    void _run_waiting();
    // What Save, Recall and Download do with the user's choice once the page is free.
    void _save_to(const QString& path);
    void _recall_from(const QString& chosen);
    void _download_to(const QString& resName);

    // Shared with a job that uses it, so that a page going away never waits for the job.
    std::shared_ptr<dsq::cfg_protocol_base_t> cfg_;
    cfg_access_t access_;
    dsq::protocol_config_creator_t config_creator_;
    QToolBar* tool_bar_ = nullptr;
    QAction* update_action_ = nullptr;
    ui_tree_setup_t* navigation_tree_ = nullptr;
    QList<QTreeWidgetItem*> navigation_items_;
    std::vector<setup_entry_t> entries_;
    QList<QWidget*> setup_area_;
    ui_wave_widget_t* wave_widget_ = nullptr;
    ui_iq_waveform_view_t* iq_view_ = nullptr;
    ui_fft_spectrum_view_t* fft_view_ = nullptr;
    QWidget* setup_panel_ = nullptr;
    QStackedLayout* stacked_layout_ = nullptr;
    QSplitter* vertical_splitter_ = nullptr;
    std::unique_ptr<ui_blink_animation_t> blink_;
    std::shared_ptr<job_sync_t> sync_;
    bool job_active_ = false;
    std::shared_ptr<dsq::lib_stop_request_t> generation_stop_; // of the running generation job
    int loans_ = 0; // lent configurations not yet given back in the GUI thread
    std::deque<std::function<void()>> waiting_; // requests of run_when_free, oldest first
    bool running_waiting_ = false;
    // The keyboard focus in the page when a job disabled it, and where disabling put it.
    QPointer<QWidget> focus_before_busy_;
    QPointer<QWidget> focus_while_busy_;
    bool has_waveform_ = false;
    // The change callback of an adopted configuration waits for its first generation.
    bool callback_pending_ = false;
    // An adopted configuration not generated yet: it generates when the page is first shown.
    bool generation_pending_ = false;
    // Counts adopted configurations: a job's results for an earlier one are not shown.
    quint64 cfg_serial_ = 0;
};

template <class cfg_t>
ui_page_base_t::cfg_access_t ui_page_base_t::cfg_access_of()
{
    cfg_access_t access;
    access.is_own_class = [](const dsq::cfg_protocol_base_t* cfg) {
        return dynamic_cast<const cfg_t*>(cfg) != nullptr;
    };
    access.waveform_length = [](dsq::cfg_protocol_base_t& cfg) {
        return static_cast<dsq::fp64>(static_cast<cfg_t&>(cfg).get_waveform_length());
    };
    access.total_sample_points = [](dsq::cfg_protocol_base_t& cfg) {
        // A 64-bit count beyond the previews' 32 bits saturates rather than wraps to a small one.
        return saturate_unsigned<dsq::uint32>(static_cast<cfg_t&>(cfg).get_total_sample_points());
    };
    access.set_callback = [](dsq::cfg_protocol_base_t& cfg, dsq::change_callback_t callback) {
        static_cast<cfg_t&>(cfg).set_callback(std::move(callback));
    };
    return access;
}

template <class cfg_t, class tree_t>
ui_page_base_t::setup_entry_t ui_page_base_t::setup_entry(tree_t* tree)
{
    setup_entry_t entry;
    entry.widget = tree;
    entry.set_cfg = [tree](dsq::cfg_protocol_base_t* cfg) { tree->set_cfg(static_cast<cfg_t*>(cfg)); };
    entry.refresh_from_cfg = [tree] { tree->refresh_from_cfg(); };
    return entry;
}
