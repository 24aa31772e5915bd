#pragma once
// The program's one top-level window: frameless, with its own title bar, the menu bar and the page
// tabs. It builds pages through the page table it is given, and saves all of them into one
// ".project" file or rebuilds the tabs from a ".project" or ".state" file.
#include "page_table.h"
#include "ui_page_base.h"

#include "files_io/protocol_state_file.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <future>
#include <utility>
#include <vector>
#include <memory>

class QMenuBar;
class ui_tab_widget_t;
class ui_title_bar_t;
class ui_window_resize_filter_t;

class ui_main_window_t : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* k_website = "https://www.example.com/brimvale";

    explicit ui_main_window_t(const page_table_t& pages, QWidget* parent = nullptr);
    // Stops every generation, then waits for a project save that is still writing (it needs the
    // settings alone, so it no longer waits for a generation's end).
    ~ui_main_window_t() override;

    // The creator that recall uses for stored configurations (create_protocol_config unless set).
    void set_config_creator(dsq::protocol_config_creator_t creator) { config_creator_ = creator; }

    ui_tab_widget_t* get_tab_widget() const { return tab_widget_; }
    ui_title_bar_t* get_title_bar() const { return title_bar_; }
    QMenuBar* get_menu_bar() const { return menu_bar_; }
    ui_window_resize_filter_t* get_resize_filter() const { return resize_filter_; }
    // True from the start of a project save until its outcome has been shown.
    bool is_saving() const { return save_done_.valid(); }
    // True from the start of a recall until its tabs or its failure have been shown.
    bool is_recalling() const { return recall_done_.valid(); }

public slots:
    // Puts a new page of the kind titled tabName in place of the current page; a title without a
    // registered page does nothing.
    void addTabPage(QString tabName);
    // Rebuilds all tabs from a ".project" or ".state" file; with an empty name asks for it first.
    // The file is read beside the window, held meanwhile; nothing happens during a save or another
    // recall. Each tab's page is built when the tab is first shown (or its page asked for).
    void recall(QString fileName = QString());
    // Asks for a file and writes every page into a ".project" file.
    void _save();

signals:
    void sig_update_waveform();

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    // The window going ends the program: every generation stops at once, also one that a project
    // save waits for.
    void closeEvent(QCloseEvent* event) override;

private:
    void _create_menu_bar();
    void _create_title_bar();
    void _add_home_page(bool with_icon);
    void _add_toolkit_page();
    void _maximise();
    void _restore();
    // Asks the generation of every built page to stop.
    void _stop_generations();
    // Holds the window (no tab, no menu, busy cursor) while its own work runs beside it: a project
    // save or a recall.
    void _set_saving(bool saving);
    // The configuration of tab index for a project save: lent by its page, or held by the window
    // for a recalled tab whose page is not built yet.
    ui_page_base_t::cfg_loan_t _lend_tab_cfg(int index);
    // In the GUI thread once the recalled file has been read: its failure, or the new tabs.
    void _finish_recall(dsq::protocol_state_file_t& record, bool loaded, const QString& fileName);
    // Tabs for the recalled configurations, none generated and none with its page built yet;
    // returns the tab of each entry (-1 for none).
    std::vector<int> _open_recalled(dsq::protocol_state_file_t& record);

    page_table_t pages_;
    dsq::protocol_config_creator_t config_creator_;
    ui_title_bar_t* title_bar_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    ui_tab_widget_t* tab_widget_ = nullptr;
    ui_window_resize_filter_t* resize_filter_ = nullptr;
    std::future<void> save_done_; // valid while a project save runs
    std::future<void> recall_done_; // valid while a recall runs
    // The configuration of each recalled tab whose page is not built yet, by its stand-in: a
    // project save writes it without building the page.
    // A stand-in that went (its page built, its tab closed) leaves a null pointer behind, dropped
    // at the next look-up.
    using held_cfg_t = std::shared_ptr<std::unique_ptr<dsq::cfg_protocol_base_t>>;
    std::vector<std::pair<QPointer<QWidget>, held_cfg_t>> unbuilt_cfgs_;
};
