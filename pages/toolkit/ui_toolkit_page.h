#pragma once
// The Toolkit page: imports IQ samples from a MAT-5 or ASCII/CSV/DAT file through its one setup
// tree, previews them, writes them as ".ARB" or ".state" and downloads them. Every import that
// the page starts (Update, a recalled configuration, Save ".ARB") runs as the page's job; a large
// one shows a progress popup that the job feeds through queued calls. A source file chosen in the
// tree is read as the page's job too.
#include "engines/toolkit/cfg_toolkit.h"
#include "gui/shell/ui_page_base.h"
#include "gui/widgets/ui_progress_bar.h"

#include <QtCore/QPointer>

#include <optional>

class ui_toolkit_waveform_setup_tree_t;

class ui_toolkit_page_t : public ui_page_base_t {
    Q_OBJECT
public:
    // Imports above this many points show the progress popup.
    static constexpr dsq::uint32 k_popup_points = 1000000;

    explicit ui_toolkit_page_t(QWidget* parent = nullptr);
    ~ui_toolkit_page_t() override;

    // The page's configuration as its own class (after any running job has let go of it).
    dsq::cfg_toolkit_t* get_toolkit_cfg() const;
    ui_toolkit_waveform_setup_tree_t* get_setup_tree() const { return tree_; }
    // The popup of a running large import, null otherwise.
    ui_progress_bar_t* get_progress_popup() const { return progress_; }

protected:
    // Starts the import job (at construction the previews are only cleared).
    bool generate_waveform() override;
    // Imports an adopted configuration as the page's job. One that names no source file asks for
    // nothing: its previews empty, without a word (Update still says what is missing).
    bool start_generation_job() override;
    void _on_preset_triggered() override;
    void _on_update_triggered() override;
    // Save ".ARB" imports the source afresh and reports an empty import itself.
    bool has_waveform_to_save() const override { return true; }
    bool save_waveform_to_file(const QString& FilePath) override;
    // Imports the source again, then downloads.
    cfg_job_t waveform_sender() const override;

private:
    // The empty previews of a page without an import (what they held is freed on a worker); the
    // Update pulse stops.
    void clear_waveform_display();
    void show_progress();
    void close_progress();
    // Starts `after` on the imported configuration in a job; false, the warning shown, when a
    // source is not a regular file.
    // Imports as the page's job, then runs after on the worker; a generation's import stops when
    // the page goes, a save's does not.
    bool _start_import(std::function<gui_step_t(dsq::cfg_toolkit_t&)> after, bool generation);
    void _show_import(previews_t previews);
    // Reads the source file chosen in the tree as the page's job (once the page is free); the
    // tree takes the result. The reading stops when the page goes.
    void _read_source_file(const std::string& path);
    // After an import that failed: the last one that succeeded stays on screen (its parked
    // previews shown again) while the page holds the configuration it was made for; after a
    // configuration handed to the page (a recall), the previews are empty.
    void _keep_last_import(previews_t parked);

    ui_toolkit_waveform_setup_tree_t* tree_ = nullptr;
    QPointer<ui_progress_bar_t> progress_;
    bool constructed_ = false;
    // The configuration (its serial) whose import the previews show; none: the empty display of
    // a new or preset page.
    std::optional<quint64> shown_import_;
};
