#include "ui_main_window.h"

#include "application_theme.h"
#include "desktop_links.h"
#include "ui_dialog_about.h"
#include "ui_home_page.h"
#include "ui_page_base.h"
#include "ui_tab_widget.h"
#include "ui_title_bar.h"
#include "ui_window_resize_filter.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/ui_menu.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QScreen>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>
#include <future>
#include <vector>
#include <iostream>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const char* const k_home_icon = ":/image/Home.png";
const char* const k_project_filter = "Project Files (*.project)";

// A recalled record with the configurations the window never took over (it went meanwhile).
void destroy_record(dsq::protocol_state_file_t* record)
{
    record->clear_cfg_list();
    delete record;
}

} // namespace

ui_main_window_t::ui_main_window_t(const page_table_t& pages, QWidget* parent)
    : QWidget(parent), pages_(pages), config_creator_(dsq::create_protocol_config)
{
    resize(1200, 740);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle("Brimvale");
    setWindowIcon(QIcon(":/image/Brimvale.ico"));

    apply_application_style_sheet();
    _create_menu_bar();
    _create_title_bar();

    tab_widget_ = new ui_tab_widget_t(this);
    _add_home_page(true);
    connect(tab_widget_, &ui_tab_widget_t::sig_add_home, this, [this] { _add_home_page(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_bar_);
    layout->addWidget(menu_bar_);
    layout->addWidget(tab_widget_);

#ifndef Q_OS_WIN
    // Elsewhere the window system knows nothing of the bands: a filter provides them.
    resize_filter_ = new ui_window_resize_filter_t(this);
#endif
}

void ui_main_window_t::_create_menu_bar()
{
    menu_bar_ = new QMenuBar(this);
    auto* file = new ui_menu_t(tr("&File"), this);
    auto* tools = new ui_menu_t(tr("&Tools"), this);
    auto* help = new ui_menu_t(tr("&Help"), this);
    menu_bar_->addMenu(file);
    menu_bar_->addMenu(tools);
    menu_bar_->addMenu(help);

    connect(file->addAction("Recall..."), &QAction::triggered, this, [this] { recall(); });
    file->actions().last()->setShortcut(QKeySequence("Ctrl+O"));
    connect(file->addAction("Save As..."), &QAction::triggered, this, &ui_main_window_t::_save);
    file->actions().last()->setShortcut(QKeySequence("Ctrl+S"));
    file->addSeparator();
    connect(file->addAction("Exit"), &QAction::triggered, this, [] { QCoreApplication::exit(0); });
    file->actions().last()->setShortcut(QKeySequence("Alt+F4"));

    connect(tools->addAction("Toolkit"), &QAction::triggered, this, &ui_main_window_t::_add_toolkit_page);

    connect(help->addAction("Contents..."), &QAction::triggered, this, [] {
        open_url_or_warn(QUrl::fromLocalFile(program_file_path(QString::fromLatin1(k_user_manual_file))));
    });
    help->addSeparator();
    connect(help->addAction("Website..."), &QAction::triggered, this,
            [] { open_url_or_warn(QUrl(QString::fromLatin1(k_website))); });
    help->addSeparator();
    connect(help->addAction("About..."), &QAction::triggered, this, [this] {
        ui_dialog_about_t about(this);
        about.exec();
    });
}

void ui_main_window_t::_create_title_bar()
{
    title_bar_ = new ui_title_bar_t(this);
    title_bar_->move(0, 0);
    title_bar_->set_title_icon(":/image/Brimvale.png", QSize(196, 20));
    title_bar_->set_button_type(ui_title_bar_t::min_max_close);
    connect(title_bar_, &ui_title_bar_t::signalButtonMinClicked, this, &QWidget::showMinimized);
    connect(title_bar_, &ui_title_bar_t::signalButtonMaxClicked, this, &ui_main_window_t::_maximise);
    connect(title_bar_, &ui_title_bar_t::signalButtonRestoreClicked, this, &ui_main_window_t::_restore);
    connect(title_bar_, &ui_title_bar_t::signalButtonCloseClicked, this, &QWidget::close);
}

void ui_main_window_t::_maximise()
{
    title_bar_->set_restore_geometry(pos(), size());
    // A geometry only: the window system's maximised state would hide the own title bar's role.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

void ui_main_window_t::_restore()
{
    QPoint position;
    QSize restored;
    title_bar_->get_restore_geometry(position, restored);
    setGeometry(QRect(position, restored));
}

void ui_main_window_t::_add_home_page(bool with_icon)
{
    tab_widget_->add_page(new ui_home_page_t, page_names.value(0), with_icon ? QIcon(k_home_icon) : QIcon());
}

void ui_main_window_t::_add_toolkit_page()
{
    const page_entry_t* entry = pages_.find(dsq::protocol_type::toolkit);
    if (!entry)
        return;
    tab_widget_->add_page(entry->create(), page_names.value(dsq::protocol_type::toolkit));
}

void ui_main_window_t::addTabPage(QString tabName)
{
    const int key = pages_.key_of_title(tabName);
    if (key == 0)
        return;
    tab_widget_->replace_current_page(pages_.find(key)->create(), tabName);
}

ui_main_window_t::~ui_main_window_t()
{
    // File > Exit ends the program without a close event. A project save waits for the pages'
    // generations: they stop first, so that it writes at once.
    _stop_generations();
    // The pages' configurations go with the window: a project save still writing them ends first.
    if (save_done_.valid())
        save_done_.wait();
    // A recall still reading posts to the window: it ends first, and its tabs are never opened.
    if (recall_done_.valid())
        recall_done_.wait();
}

void ui_main_window_t::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        _stop_generations();
}

void ui_main_window_t::_stop_generations()
{
    // A deferred tab has no page yet, hence no generation: its stand-in is no page.
    for (int i = 0; i < tab_widget_->get_count(); ++i)
        if (auto* page = qobject_cast<ui_page_base_t*>(tab_widget_->get_widget(i)))
            page->stop_generation();
}

void ui_main_window_t::_save()
{
    if (is_saving() || is_recalling())
        return;
    const QString chosen = get_save_file_name(find_main_window(), "Save", QString(), k_project_filter);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    auto record = std::make_shared<dsq::protocol_state_file_t>();
    record->file_name = QFile::encodeName(path).toStdString();
    // The window's job: each page lends its configuration and stays held (no edit, no job; its
    // closing waits) until the file is written. A page's job still running goes on meanwhile,
    // and so do its results on the GUI thread (a Recall's configuration adopted): the worker
    // waits for them and takes each configuration as its page then holds it, never the GUI thread.
    std::vector<ui_page_base_t::cfg_loan_t> loans;
    for (int i = 0; i < tab_widget_->get_count(); ++i)
        loans.push_back(_lend_tab_cfg(i));
    record->current_tab_index = std::uint32_t(std::max(0, tab_widget_->get_current_index()));
    _set_saving(true);
    auto done = std::make_shared<std::promise<void>>();
    save_done_ = done->get_future();
    // On the pool, behind the jobs it waits for: they were queued before it, so they run first.
    QThreadPool::globalInstance()->start(QRunnable::create([this, record, path, done, loans] {
        for (const auto& loan : loans)
            record->cfg_list.push_back(loan.take ? loan.take() : nullptr);
        const bool saved = record->save_state_file();
        QMetaObject::invokeMethod(
            this,
            [this, path, saved] {
                save_done_ = std::future<void>();
                _set_saving(false);
                if (!saved)
                    warn_file_not_saved(path);
            },
            Qt::QueuedConnection);
        record->cfg_list.clear();
        for (const auto& loan : loans)
            if (loan.release)
                loan.release();
        done->set_value();
    }));
}

ui_page_base_t::cfg_loan_t ui_main_window_t::_lend_tab_cfg(int index)
{
    // A recalled tab never shown has no page yet, and building one costs far more than writing
    // its configuration: that is lent as it is. The window stays held until the loan ends, so no
    // tab is shown (and built) meanwhile.
    if (tab_widget_->is_deferred(index)) {
        unbuilt_cfgs_.erase(std::remove_if(unbuilt_cfgs_.begin(), unbuilt_cfgs_.end(),
                                           [](const auto& entry) { return entry.first.isNull(); }),
                            unbuilt_cfgs_.end());
        QWidget* stand_in = tab_widget_->get_widget(index);
        for (const auto& entry : unbuilt_cfgs_)
            if (entry.first == stand_in && *entry.second)
                return {[held = entry.second] { return held->get(); }, [held = entry.second] {}};
    }
    auto* page = qobject_cast<ui_page_base_t*>(tab_widget_->get_page(index));
    return page ? page->lend_cfg() : ui_page_base_t::cfg_loan_t();
}

void ui_main_window_t::_set_saving(bool saving)
{
    tab_widget_->setEnabled(!saving);
    menu_bar_->setEnabled(!saving);
    set_busy_cursor(this, saving);
}

void ui_main_window_t::recall(QString fileName)
{
    if (is_saving() || is_recalling())
        return;
    if (fileName.isEmpty())
        fileName = get_open_file_name(find_main_window(), "Recall", QString(), k_project_filter);
    const QFileInfo info(fileName);
    const QString refusal = recall_name_refusal(fileName);
    if (!refusal.isEmpty()) {
        std::cerr << "error: fileName = " << fileName.toUtf8().constData() << std::endl;
        if (!fileName.isEmpty()) // not a cancelled dialog
            warn_recall_failed(fileName, refusal);
        return;
    }
    const std::shared_ptr<dsq::protocol_state_file_t> record(new dsq::protocol_state_file_t, destroy_record);
    record->file_name = QFile::encodeName(info.absoluteFilePath()).toStdString();
    // The window's job: held meanwhile, as during a project save.
    _set_saving(true);
    auto done = std::make_shared<std::promise<void>>();
    recall_done_ = done->get_future();
    const dsq::protocol_config_creator_t creator = config_creator_;
    QThreadPool::globalInstance()->start(QRunnable::create([this, record, creator, fileName, done] {
        const bool loaded = record->load_state_file(creator);
        QMetaObject::invokeMethod(
            this, [this, record, loaded, fileName] { _finish_recall(*record, loaded, fileName); },
            Qt::QueuedConnection);
        done->set_value();
    }));
}

void ui_main_window_t::_finish_recall(dsq::protocol_state_file_t& record, bool loaded, const QString& fileName)
{
    recall_done_ = std::future<void>();
    _set_saving(false);
    if (!loaded) {
        warn_recall_failed(fileName, QString::fromStdString(record.load_error));
        return;
    }
    // The old pages' waveforms may be large: each page built frees its own on a worker and stops
    // its generation (a deferred tab's stand-in is no page and builds none).
    tab_widget_->remove_all_pages();
    const std::vector<int> tabs = _open_recalled(record);
    if (tab_widget_->get_count() == 0) {
        _add_home_page(true);
        return;
    }
    // The saved tab, or the nearest tab before it when its configuration found no page.
    int selected = 0;
    for (std::size_t i = 0; i <= record.current_tab_index && i < tabs.size(); ++i)
        if (tabs[i] >= 0)
            selected = tabs[i];
    tab_widget_->set_current_index(selected);
    // Only the tab on show generates now; every other one when it is first shown, so that one
    // file never asks for all its waveforms at once.
    if (auto* page = qobject_cast<ui_page_base_t*>(tab_widget_->get_page(selected)))
        page->generate_if_pending();
}

std::vector<int> ui_main_window_t::_open_recalled(dsq::protocol_state_file_t& record)
{
    unbuilt_cfgs_.clear(); // the tabs they belonged to are gone
    std::vector<int> tabs;
    for (dsq::cfg_protocol_base_t*& entry : record.cfg_list) {
        std::unique_ptr<dsq::cfg_protocol_base_t> cfg(entry);
        entry = nullptr;
        if (!cfg) {
            tabs.push_back(tab_widget_->get_count());
            _add_home_page(false);
            continue;
        }
        const int key = pages_.key_of(cfg.get());
        if (key == 0) {
            tabs.push_back(-1); // no page takes it: it goes with cfg
            continue;
        }
        // Building a page costs far more than its tab: it waits until the tab is needed.
        auto held = std::make_shared<std::unique_ptr<dsq::cfg_protocol_base_t>>(std::move(cfg));
        tabs.push_back(tab_widget_->get_count());
        QWidget* stand_in = tab_widget_->add_deferred_page(
            [create = pages_.find(key)->create, held]() -> QWidget* {
                ui_page_base_t* page = create();
                page->set_cfg(std::move(*held), false);
                return page;
            },
            page_names.value(key));
        unbuilt_cfgs_.emplace_back(stand_in, held);
    }
    record.cfg_list.clear();
    return tabs;
}

bool ui_main_window_t::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
#ifdef Q_OS_WIN
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_NCHITTEST) {
        const int x = short(LOWORD(msg->lParam));
        const int y = short(HIWORD(msg->lParam));
        *result = window_hit_test(QPoint(x - geometry().x(), y - geometry().y()), size());
        return true;
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}
