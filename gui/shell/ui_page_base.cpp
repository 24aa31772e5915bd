#include "ui_page_base.h"
#include "ui_page_job_sync.h"

#include "ui_blink_animation.h"
#include "ui_dialog_download_waveform_data.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_tree_setup.h"
#include "gui/widgets/ui_wave_widget.h"
#include "signal_lib/lib_report.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRunnable>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <mutex>
#include <new>
#include <utility>

void ui_page_base_t::free_on_worker(std::function<void()> owner)
{
    if (!owner)
        return;
    QThreadPool::globalInstance()->start(QRunnable::create([owner = std::move(owner)]() mutable { owner = nullptr; }));
}

ui_page_base_t::ui_page_base_t(QWidget* parent)
    : QWidget(parent), config_creator_(dsq::create_protocol_config), sync_(std::make_shared<job_sync_t>())
{
    sync_->page = this;
    setAttribute(Qt::WA_DeleteOnClose);
    wave_widget_ = new ui_wave_widget_t();
    iq_view_ = new ui_iq_waveform_view_t();
    fft_view_ = new ui_fft_spectrum_view_t();
    wave_widget_->add_tab(iq_view_, "I | Q");
    wave_widget_->add_tab(fft_view_, "Spectrum");
}

ui_page_base_t::~ui_page_base_t()
{
    _let_go();
    std::shared_ptr<previews_t> previews = park_previews();
    // The editors hold the configuration: they go while it still exists.
    delete vertical_splitter_;
    // A borrower still waiting takes what it was lent; none waits for results of a page gone.
    sync_->hold_cfg(nullptr);
    sync_->end_results();
    // A job may still hold the configuration: the last owner frees it, on a worker either way.
    free_on_worker([cfg = std::move(cfg_), previews = std::move(previews)] {});
}

void ui_page_base_t::_let_go()
{
    {
        std::lock_guard<std::mutex> lock(sync_->post_mutex);
        sync_->page = nullptr;
    }
    stop_generation();
    waiting_.clear();
}

void ui_page_base_t::stop_generation()
{
    if (generation_stop_)
        generation_stop_->request();
    sync_->drop_queued_results();
}

void ui_page_base_t::build_page(std::unique_ptr<dsq::cfg_protocol_base_t> cfg, cfg_access_t access,
                                std::vector<setup_entry_t> entries, page_layout_t layout)
{
    access_ = std::move(access);
    cfg_ = std::move(cfg);
    sync_->hold_cfg(cfg_);
    entries_ = std::move(entries);
    setup_area_ = layout.setup_area;
    for (const auto& tab : layout.extra_preview_tabs)
        wave_widget_->add_tab(tab.first, tab.second);
    if (setup_area_.isEmpty()) {
        navigation_tree_ = new ui_tree_setup_t();
        setup_panel_ = new QWidget(this);
        setup_panel_->setObjectName("Param");
        stacked_layout_ = new QStackedLayout(setup_panel_);
        for (const setup_entry_t& entry : entries_)
            stacked_layout_->addWidget(entry.widget);
    }
    _build_splitters(layout);
    create_toolbar();
    update_action_->setToolTip(layout.update_tooltip);

    auto* page_layout = new QVBoxLayout(this);
    page_layout->addWidget(tool_bar_);
    page_layout->addWidget(vertical_splitter_);
    page_layout->setContentsMargins(0, 0, 0, 3);
    page_layout->setSpacing(2);

    if (navigation_tree_)
        create_navigation_tree(layout.navigation_title, layout.navigation_children, layout.navigation_parents);
    generate_waveform();
    register_blink_callback();
}

void ui_page_base_t::_build_splitters(const page_layout_t& layout)
{
    auto* horizontal = new QSplitter(Qt::Horizontal, this);
    if (setup_area_.isEmpty()) {
        horizontal->addWidget(navigation_tree_);
        horizontal->addWidget(setup_panel_);
    } else {
        for (QWidget* panel : setup_area_)
            horizontal->addWidget(panel);
        for (int index = 0; index < horizontal->count(); ++index)
            horizontal->setCollapsible(index, false);
    }
    horizontal->setHandleWidth(layout.horizontal_handle);
    if (!layout.horizontal_sizes.isEmpty())
        horizontal->setSizes(layout.horizontal_sizes);

    vertical_splitter_ = new QSplitter(Qt::Vertical, this);
    vertical_splitter_->addWidget(horizontal);
    vertical_splitter_->addWidget(wave_widget_);
    vertical_splitter_->setHandleWidth(layout.vertical_handle);
    if (!layout.vertical_sizes.isEmpty())
        vertical_splitter_->setSizes(layout.vertical_sizes);
}

void ui_page_base_t::create_toolbar()
{
    tool_bar_ = new QToolBar();
    tool_bar_->setObjectName("MainWindowToolBar");
    tool_bar_->setFloatable(false);
    tool_bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tool_bar_->setIconSize(QSize(20, 20));
    const struct {
        const char* text;
        const char* icon;
        void (ui_page_base_t::*handler)();
    } actions[] = {
        {"Preset", ":/image/New.ico", &ui_page_base_t::_on_preset_triggered},
        {"Save", ":/image/Save.ico", &ui_page_base_t::_on_save_triggered},
        {"Recall", ":/image/Open.ico", &ui_page_base_t::_on_recall_triggered},
        {"Download", ":/image/Download.ico", &ui_page_base_t::_on_download_triggered},
        {"Update", ":/image/Wave.ico", &ui_page_base_t::_on_update_triggered},
    };
    for (const auto& entry : actions) {
        QAction* action = tool_bar_->addAction(QIcon(entry.icon), entry.text);
        const auto handler = entry.handler;
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        update_action_ = action; // the last one is Update
    }
    blink_ = std::make_unique<ui_blink_animation_t>();
    blink_->attach(qobject_cast<QToolButton*>(tool_bar_->widgetForAction(update_action_)));
    extend_toolbar(tool_bar_);
}

void ui_page_base_t::create_navigation_tree(const QString& title, const QStringList& children,
                                            const QList<int>& parents)
{
    auto* top = new QTreeWidgetItem(QStringList(title), 0);
    navigation_tree_->addTopLevelItem(top);
    top->setExpanded(true);
    top->setSelected(true);
    navigation_items_ = {top};
    for (int index = 0; index < children.size(); ++index) {
        const int parent = index < parents.size() ? parents[index] : 0;
        QTreeWidgetItem* above = parent > 0 && parent <= index ? navigation_items_[parent] : top;
        auto* item = new QTreeWidgetItem(QStringList(children[index]), 0);
        above->addChild(item);
        above->setExpanded(true);
        navigation_items_ << item;
    }
    navigation_tree_->setCurrentItem(top);
    if (!children.isEmpty() || entries_.size() > 1) {
        connect(navigation_tree_, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item) { _on_navigation_clicked(item); });
        // Arrow keys, Home/End and typed letters move the current item without a click.
        connect(navigation_tree_, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* item) { _on_navigation_clicked(item); });
    }
}

void ui_page_base_t::_on_navigation_clicked(QTreeWidgetItem* item)
{
    const int index = navigation_items_.indexOf(item);
    if (index >= 0 && std::size_t(index) < entries_.size())
        stacked_layout_->setCurrentWidget(entries_[std::size_t(index)].widget);
}

void ui_page_base_t::register_blink_callback()
{
    // The configuration may call it from a job's worker, also after the page has gone.
    if (cfg_ && access_.set_callback)
        access_.set_callback(*cfg_, [post = gui_poster(), this](bool state) {
            post([this, state] { set_toolbar_update_action_blink(state); });
        });
}

void ui_page_base_t::set_toolbar_update_action_blink(bool state)
{
    post_to_gui_thread([this, state] {
        if (blink_)
            blink_->set_blink(state);
    });
}

void ui_page_base_t::post_to_gui_thread(std::function<void()> call)
{
    job_sync_t::post(sync_, std::move(call));
}

ui_page_base_t::gui_poster_t ui_page_base_t::gui_poster() const
{
    return [sync = sync_](std::function<void()> call) { job_sync_t::post(sync, std::move(call)); };
}

bool ui_page_base_t::event(QEvent* event)
{
    {
        // Taken before the event is looked at: a posted call was built by the thread that posted it.
        std::lock_guard<std::mutex> posted(sync_->post_mutex);
    }
    return QWidget::event(event);
}

dsq::cfg_protocol_base_t* ui_page_base_t::get_cfg() const
{
    wait_for_job();
    return cfg_.get();
}

void ui_page_base_t::set_cfg(std::unique_ptr<dsq::cfg_protocol_base_t> cfg, bool generate_now)
{
    if (!cfg || !access_.is_own_class || !access_.is_own_class(cfg.get()))
        return;
    // A generation still running is for the configuration replaced now: it stops, and its job
    // frees that configuration if it holds it last. The new one generates once the job is over.
    stop_generation();
    std::shared_ptr<dsq::cfg_protocol_base_t> previous = std::move(cfg_);
    cfg_ = std::move(cfg);
    sync_->hold_cfg(cfg_);
    ++cfg_serial_;
    for (const setup_entry_t& entry : entries_)
        if (entry.set_cfg)
            entry.set_cfg(cfg_.get());
    free_on_worker([previous = std::move(previous)] {});
    set_toolbar_update_action_blink(false);
    generation_pending_ = !generate_now;
    if (generate_now)
        _generate_adopted(); // a failure pulses again
}

void ui_page_base_t::generate_if_pending()
{
    if (!generation_pending_)
        return;
    generation_pending_ = false;
    _generate_adopted();
}

void ui_page_base_t::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    generate_if_pending();
}

void ui_page_base_t::_generate_adopted()
{
    // After the last job's results still queued (and any request before it), unless yet another
    // configuration came meanwhile (it starts its own).
    const quint64 serial = cfg_serial_;
    run_when_free([this, serial] {
        if (serial != cfg_serial_)
            return;
        callback_pending_ = true;
        // A page may generate without a job (nothing to import): the callback goes in at once then.
        if (!start_generation_job() || !job_active_) {
            callback_pending_ = false;
            register_blink_callback();
        }
    });
}

ui_page_base_t::generation_t ui_page_base_t::_generate(dsq::cfg_protocol_base_t& cfg, const cfg_access_t& access,
                                                      previews_t recycled)
{
    generation_t result;
    try {
        // The samples live only as long as the previews are prepared from them.
        dsq::lib_iq_data_arr_t iq;
        const bool made = !access.generate || access.generate(cfg);
        const dsq::fp64 length = access.waveform_length ? access.waveform_length(cfg) : 0.0;
        const dsq::uint32 points = access.total_sample_points ? access.total_sample_points(cfg) : 0;
        result.ok = cfg.generate_iq_data(iq) && made;
        if (!made)
            iq.clear();
        if (dsq::stop_requested())
            return generation_t(); // nobody waits for it: no previews of what was left
        result.has_samples = !iq.empty();
        if (!result.ok && access.failure_text)
            result.failure = access.failure_text(cfg);
        result.previews = prepare_previews(iq, length, points, std::move(recycled));
    } catch (const std::bad_alloc&) {
        result = generation_t();
        dsq::report_line("ui_page_base_t::generate_waveform Report: out of memory");
    }
    return result;
}

ui_page_base_t::previews_t ui_page_base_t::prepare_previews(const dsq::lib_iq_data_arr_t& iq, dsq::fp64 length,
                                                            dsq::uint32 points, previews_t recycled)
{
    // The old I/Q curves go first and the spectrum comes before the new ones: the transform's
    // array, twice what its levels keep, is then the only large array beside the samples. Its
    // storage comes from the old levels.
    recycled.iq = {};
    previews_t previews;
    previews.spectrum = ui_fft_spectrum_view_t::prepare_fft_wave(iq, length, points, std::move(recycled.spectrum));
    previews.iq = ui_iq_waveform_view_t::prepare_iq_wave(iq);
    return previews;
}

void ui_page_base_t::show_previews(previews_t previews)
{
    iq_view_->show_iq_wave(std::move(previews.iq));
    fft_view_->show_fft_wave(std::move(previews.spectrum));
}

std::shared_ptr<ui_page_base_t::previews_t> ui_page_base_t::park_previews()
{
    return std::make_shared<previews_t>(previews_t{iq_view_->park_iq_wave(), fft_view_->park_fft_wave()});
}

void ui_page_base_t::_show_generation(generation_t& result)
{
    show_previews(std::move(result.previews));
    has_waveform_ = result.ok && result.has_samples;
    if (result.ok)
        return;
    set_toolbar_update_action_blink(true); // the preview does not match the settings
    if (!result.failure.isEmpty())
        show_message_box(nullptr, QMessageBox::Warning, QStringLiteral("Error"), result.failure);
}

bool ui_page_base_t::generate_waveform()
{
    if (!cfg_)
        return false;
    generation_t result = _generate(*cfg_, access_);
    _show_generation(result);
    return result.ok;
}

bool ui_page_base_t::start_generation_job()
{
    if (job_active_ || !cfg_)
        return false;
    const quint64 serial = cfg_serial_;
    // The worker part touches the configuration, copies of the accessors and the parked previews,
    // never the page.
    return run_generation_job([this, cfg = cfg_, access = access_, serial, parked = park_previews()]() -> gui_step_t {
        auto result = std::make_shared<generation_t>(_generate(*cfg, access, std::move(*parked)));
        return [this, serial, result] {
            if (serial == cfg_serial_)
                _show_generation(*result);
        };
    });
}

void ui_page_base_t::_on_update_triggered()
{
    if (is_job_running() || !cfg_)
        return;
    if (start_generation_job())
        set_toolbar_update_action_blink(false);
}

bool ui_page_base_t::run_job(std::function<gui_step_t()> work)
{
    return _start_job(std::move(work), nullptr);
}

bool ui_page_base_t::run_generation_job(std::function<gui_step_t()> work)
{
    return _start_job(std::move(work), std::make_shared<dsq::lib_stop_request_t>());
}

bool ui_page_base_t::_start_job(std::function<gui_step_t()> work, std::shared_ptr<dsq::lib_stop_request_t> stop)
{
    if (is_job_running())
        return false;
    job_active_ = true;
    generation_stop_ = stop;
    _refresh_busy();
    sync_->count_job(1);
    std::shared_ptr<job_sync_t> sync = sync_;
    QThreadPool::globalInstance()->start(QRunnable::create([work = std::move(work), page = this, sync, stop] {
        auto carried = std::make_shared<job_sync_t::carried_t>();
        {
            dsq::lib_stop_scope_t scope(stop.get());
            try {
                carried->step = work();
            } catch (const std::bad_alloc&) {
                carried->step = nullptr;
                dsq::report_line("ui_page_base_t::run_job Report: out of memory");
            }
        }
        // The step owns the results. A generation's may change the configuration: a borrower
        // waits for them. Those of a save or a download only report.
        if (stop) {
            job_sync_t::end_generation(sync, std::move(carried), *stop);
        } else {
            // Posted first, then counted as over: whoever waits for the count finds them queued.
            job_sync_t::post(sync,
                             [page, carried] { page->_finish_job(std::exchange(carried->step, nullptr), false); });
            sync->count_job(-1);
        }
    }));
    return true;
}

ui_page_base_t::cfg_loan_t ui_page_base_t::lend_cfg()
{
    // No wait for a running job here: it ends on its worker while the borrower waits on its own.
    ++loans_;
    _refresh_busy();
    std::shared_ptr<job_sync_t> sync = sync_;
    // The loan holds the configuration until it is given back, wherever the page is by then: the
    // one of the click, then the one the page holds once its job and that job's results are over.
    auto held = std::make_shared<std::shared_ptr<dsq::cfg_protocol_base_t>>(cfg_);
    auto take = [sync, held]() -> dsq::cfg_protocol_base_t* {
        if (std::shared_ptr<dsq::cfg_protocol_base_t> now = sync->wait_for_cfg())
            *held = std::move(now);
        return held->get();
    };
    auto release = [page = this, sync, held] {
        held->reset();
        job_sync_t::post(sync, [page] {
            --page->loans_;
            page->_run_waiting();
            page->_refresh_busy();
        });
    };
    return {take, release};
}

int ui_page_base_t::waiting_borrowers() const
{
    return sync_->waiting_borrowers();
}

void ui_page_base_t::run_when_free(std::function<void()> request)
{
    waiting_.push_back(std::move(request));
    _run_waiting();
}

void ui_page_base_t::_run_waiting()
{
    // A request that shows a box runs the event loop: an end of a job meanwhile leaves the rest to
    // this loop, which goes on once the box has closed.
    if (running_waiting_)
        return;
    running_waiting_ = true;
    while (!waiting_.empty() && !is_job_running() && sync_->attached()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
    running_waiting_ = false; // a page let go has dropped what still waited
}

void ui_page_base_t::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        _let_go();
}

void ui_page_base_t::_finish_job(gui_step_t step, bool results)
{
    // Never reached once the page let go: the call is dropped then. Results that a stop dropped
    // while they were queued are not taken.
    const bool taking = !results || sync_->begin_taking();
    if (taking && step)
        step();
    else
        free_on_worker(std::move(step));
    job_active_ = false;
    generation_stop_.reset();
    if (callback_pending_) {
        // The adopted configuration's first generation is over: edits from now on pulse.
        callback_pending_ = false;
        register_blink_callback();
    }
    if (results && taking)
        sync_->end_results(); // a borrower takes the configuration from here on
    // What was asked for meanwhile starts before the page shows itself free: no flicker, and no
    // Update slips in before it.
    _run_waiting();
    _refresh_busy();
}

void ui_page_base_t::wait_for_job() const
{
    // A loan holds the configuration itself and only reads it: nothing here waits for one.
    sync_->wait_for_jobs();
}

void ui_page_base_t::_refresh_busy()
{
    // Only a change counts: a loan taken during a job must not take the focus kept at its start.
    const bool busy = is_job_running();
    if (busy != tool_bar_->isEnabledTo(this)) // the page's own state, whatever its parents'
        return;
    set_busy_cursor(this, busy);
    // Disabling takes the keyboard focus from the field just edited; it goes back there once the
    // job is over unless the user put it somewhere else meanwhile.
    QWidget* focused = QApplication::focusWidget();
    if (busy)
        focus_before_busy_ = focused && isAncestorOf(focused) ? focused : nullptr;
    tool_bar_->setEnabled(!busy);
    if (setup_panel_)
        setup_panel_->setEnabled(!busy);
    for (QWidget* panel : setup_area_)
        panel->setEnabled(!busy);
    if (busy)
        focus_while_busy_ = QApplication::focusWidget();
    else if (focus_before_busy_ && focused == focus_while_busy_.data() && focus_before_busy_->isEnabled() &&
             focus_before_busy_->isVisible())
        focus_before_busy_->setFocus(Qt::OtherFocusReason);
}

void ui_page_base_t::_on_preset_triggered()
{
    if (is_job_running() || !cfg_)
        return;
    cfg_->preset();
    for (const setup_entry_t& entry : entries_)
        if (entry.refresh_from_cfg)
            entry.refresh_from_cfg();
    set_toolbar_update_action_blink(false);
    generate_waveform();
}

void ui_page_base_t::_on_save_triggered()
{
    if (is_job_running() || !cfg_)
        return;
    const QString chosen = get_save_file_name(find_main_window(), "Save", QString(),
                                              "App State Files (*.state);;Waveform Files (*.ARB)");
    if (chosen.isEmpty())
        return;
    // A job may have started while the dialog was open (an edit just before Save): the save
    // waits for it.
    run_when_free([this, path = QFileInfo(chosen).absoluteFilePath()] { _save_to(path); });
}

void ui_page_base_t::_save_to(const QString& path)
{
    const bool arb = QFileInfo(path).suffix().compare("ARB", Qt::CaseInsensitive) == 0;
    if (arb && !has_waveform_to_save()) {
        warn_no_waveform_to_save();
        return;
    }
    const std::string file = QFile::encodeName(path).toStdString();
    const bool started = arb ? save_waveform_to_file(path)
                             : save_in_job(path, [file](dsq::cfg_protocol_base_t& cfg) {
                                   return _write_state_file(file, cfg);
                               });
    if (!started)
        warn_file_not_saved(path);
}

bool ui_page_base_t::save_waveform_to_file(const QString& FilePath)
{
    const std::string file = QFile::encodeName(FilePath).toStdString();
    return save_in_job(FilePath, [file](dsq::cfg_protocol_base_t& cfg) { return cfg.save_waveform_file(file); });
}

bool ui_page_base_t::save_in_job(const QString& path, cfg_job_t write)
{
    if (!cfg_)
        return false;
    return run_job([cfg = cfg_, path, write = std::move(write)]() -> gui_step_t {
        const bool saved = write(*cfg);
        return [path, saved] {
            if (!saved)
                warn_file_not_saved(path);
        };
    });
}

bool ui_page_base_t::_write_state_file(const std::string& file, dsq::cfg_protocol_base_t& cfg)
{
    dsq::protocol_state_file_t request;
    request.file_name = file;
    request.cfg_list = {&cfg};
    request.current_tab_index = 0;
    return request.save_state_file();
}

bool ui_page_base_t::save_state_to_file(const QString& FilePath)
{
    wait_for_job();
    return cfg_ && _write_state_file(QFile::encodeName(QFileInfo(FilePath).absoluteFilePath()).toStdString(), *cfg_);
}

void ui_page_base_t::_on_recall_triggered()
{
    if (is_job_running())
        return;
    const QString chosen = get_open_file_name(find_main_window(), "Recall", QString(), "App State Files (*.state)");
    if (!chosen.isEmpty())
        recall_from_state_file(chosen);
}

void ui_page_base_t::recall_from_state_file(const QString& path)
{
    run_when_free([this, path] { _recall_from(path); });
}

void ui_page_base_t::_recall_from(const QString& chosen)
{
    const QString refusal = recall_name_refusal(chosen);
    if (!refusal.isEmpty()) {
        warn_recall_failed(chosen, refusal);
        return;
    }
    const std::string file = QFile::encodeName(QFileInfo(chosen).absoluteFilePath()).toStdString();
    // A stoppable job: a page that goes away takes no recalled settings, so its reading (a large
    // source file of a Toolkit state) ends at once. Run when the page is free, so it starts.
    run_generation_job([this, file, chosen, creator = config_creator_, access = access_]() -> gui_step_t {
        auto recalled = std::make_shared<recalled_t>(_read_state_file(file, creator, access));
        return [this, chosen, recalled] {
            if (recalled->cfg)
                set_cfg(std::move(recalled->cfg)); // generates once this job is over
            else
                warn_recall_failed(chosen, recalled->reason);
        };
    });
}

ui_page_base_t::recalled_t ui_page_base_t::_read_state_file(const std::string& file,
                                                           const dsq::protocol_config_creator_t& creator,
                                                           const cfg_access_t& access)
{
    recalled_t recalled;
    try {
        dsq::protocol_state_file_t request;
        request.file_name = file;
        if (!request.load_state_file(creator)) {
            recalled.reason = QString::fromStdString(request.load_error);
            return recalled;
        }
        if (!request.cfg_list.empty()) {
            recalled.cfg.reset(request.cfg_list.front());
            request.cfg_list.front() = nullptr;
        }
        request.clear_cfg_list(); // only the first configuration of a file counts
    } catch (const std::bad_alloc&) {
        recalled = recalled_t();
        recalled.reason = QStringLiteral("there is not enough memory to read it");
        return recalled;
    }
    if (!recalled.cfg || !access.is_own_class || !access.is_own_class(recalled.cfg.get())) {
        recalled.cfg.reset();
        recalled.reason = QStringLiteral("it holds no configuration of this page");
    }
    return recalled;
}

void ui_page_base_t::_on_download_triggered()
{
    if (is_job_running())
        return;
    QPointer<ui_dialog_download_waveform_data_t> dialog = new ui_dialog_download_waveform_data_t(this);
    dialog->exec();
    delete dialog.data();
}

void ui_page_base_t::download_waveform_to_instrument(QString resName)
{
    // The dialog asks for its next instrument from inside the last one's result, while that job
    // is still finishing: the download waits for it.
    run_when_free([this, resName] { _download_to(resName); });
}

void ui_page_base_t::_download_to(const QString& resName)
{
    // The dialog connected the instrument; generating and sending run as the page's job.
    const bool started = cfg_ && run_job([this, cfg = cfg_, send = waveform_sender(), resName]() -> gui_step_t {
        const bool sent = send(*cfg);
        return [this, resName, sent] { emit sig_download_data_callback(resName, sent); };
    });
    if (!started)
        emit sig_download_data_callback(resName, false);
}

ui_page_base_t::cfg_job_t ui_page_base_t::waveform_sender() const
{
    return [](dsq::cfg_protocol_base_t& cfg) { return cfg.download_waveform_to_instrument(); };
}
