#pragma once
#include "gui/widgets/ui_dialog_base.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class ui_dev_list_widget_t;
class ui_devices_model_t;
class ui_push_button_t;
class ui_radio_button_t;

// The modal dialog that sends a waveform to instruments: it lists what the bridge finds, lets
// the user add a LAN instrument, connect one by double-clicking its row, tick instruments and
// download the parent page's current waveform or a file to each. The parent page is reached by
// signature: its slot download_waveform_to_instrument(QString) and its signal
// sig_download_data_callback(QString,bool), which a page emits from its job's finishing step, never
// while its slot runs unless it started nothing. Connecting and sending run in the background;
// meanwhile the row says so and the dialog is held (busy, no other request, it stays open). The
// instruments are served one after the other, each once the last one's result has been handled.
// Every outcome shows in the rows, and the failures once more, with their reasons, in one box.
class ui_dialog_download_waveform_data_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    // Builds the dialog and lists the instruments (discovery runs before this returns).
    explicit ui_dialog_download_waveform_data_t(QWidget* parent = nullptr);

    // The largest file sent: "IQDA " and the file make one message below 2 GiB.
    static constexpr qint64 k_max_file_bytes = qint64(0x7FFFFFFF) - 5;

    ui_devices_model_t* get_model() const { return model_; }
    ui_dev_list_widget_t* get_dev_list() const { return dev_list_; }
    ui_push_button_t* get_add_new_button() const { return add_new_button_; }
    ui_radio_button_t* get_current_setting_button() const { return current_setting_button_; }
    ui_radio_button_t* get_from_file_button() const { return from_file_button_; }
    ui_push_button_t* get_download_button() const { return download_button_; }
    // True from the Download click until the last ticked instrument has its result.
    bool is_downloading() const { return downloading_; }
    // True from a row's double-click until the connection's outcome is shown.
    bool is_connecting() const { return !connecting_.isEmpty(); }

signals:
    void sig_update_dev_info();
    void sig_add_new_tcpip_resource(QString ip);
    void sig_download_waveform_to_inst(QString resName, QByteArray data);
    void sig_download_curr_waveform_to_inst(QString resName);

public slots:
    // "Download" is enabled while some ticked instrument has an identity.
    void update_download_enabled();
    void on_dev_list_changed();

    // Stays open while connects and downloads run: their outcomes come back to it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void _on_add_new_clicked();
    void _on_download_clicked();
    void _on_connect_requested(QString resName);
    void _on_connect_finished(QString resName, bool ok);
    void _on_page_result(QString resName, bool ok);

private:
    void _init_connections();
    QString _choose_waveform_file() const;
    // Starts the next instrument's download, or ends the download after the last one.
    void _download_next();
    void _ask_page(const QString& resName);
    void _on_download_result(const QString& resName);
    // A connect or a download runs: the dialog takes no other request and stays open.
    bool _is_held() const { return downloading_ || is_connecting(); }
    // Holds the dialog while a connect or a download runs, and lets it go after.
    void _update_held();
    void _report_failures() const;
    // One box over the main window: the headline, then one "name: reason" line per instrument.
    static void _show_failures(const QString& headline, const QStringList& lines);

    ui_devices_model_t* model_;
    ui_dev_list_widget_t* dev_list_;
    ui_push_button_t* add_new_button_;
    ui_radio_button_t* current_setting_button_;
    ui_radio_button_t* from_file_button_;
    ui_push_button_t* download_button_;
    QStringList pending_;     // ticked instruments still to serve, in row order
    QStringList served_;      // those served by the running download
    QString in_flight_;       // the instrument whose result is awaited
    QString connecting_;      // the instrument a double-click connects
    QString file_path_;       // the chosen file ("From File"); empty: none
    bool from_file_ = false;
    bool downloading_ = false;
    bool page_linked_ = false; // the parent page offers the slot and the signal
    bool asking_page_ = false; // inside the page's slot: a result now means it started nothing
};
