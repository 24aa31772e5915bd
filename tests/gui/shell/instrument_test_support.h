#pragma once
// Helpers of the bridge and download-dialog tests: the registry fixture that also forgets the
// identities of earlier connections, a log of everything the bridge reports, in order, and the
// dialog's rows as a user sees and clicks them.
#include "comm_deal.h"
#include "ui_dev_item.h"
#include "ui_dev_list_widget.h"
#include "ui_dialog_download_waveform_data.h"
#include "gui_test_support.h"
#include "visa_test_support.h"

#include "gui/widgets/ui_check_box.h"
#include "gui/widgets/ui_label.h"

#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>

namespace brimvale_test {

// Each test starts with an empty registry and its own loopback instrument; the registry's
// discovery lists only what a test names in BRIMVALE_VISA_RESOURCES.
class instrument_registry_test_t : public visa_registry_test_t {
protected:
    void TearDown() override
    {
        // A connect or download a failed test left running ends before the next test's instrument.
        QThreadPool::globalInstance()->waitForDone(loopback_instrument_t::k_wait_ms);
        forget_identities();
        visa_registry_test_t::TearDown();
    }
    // The registry keeps the identity of every resource ever connected, also of discovered ones
    // that go away; an instrument answering an empty identity leaves none behind.
    void forget_identities()
    {
        if (!instrument_ || !instrument_->command("silent off") || !instrument_->command("identity "))
            return;
        scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
        registry().refresh_resources();
        for (const QString& name : registry().get_discovered_names() + registry().get_lan_names())
            registry().connect_resource(name);
    }

    static constexpr const char* k_localhost = "LOCALHOST";
};

// Why a connection to an instrument whose host turned it away (it is stopped) failed: the
// plain words, then the VISA status.
inline const QString k_refused_reason =
    "the instrument refused the connection (it may be stopped or serving another client). [VI_ERROR_RSRC_BUSY: The "
    "resource is valid, but VISA cannot currently access it]";
// What a row says of that instrument.
inline const QString k_refused_connection = "Connection failed: " + k_refused_reason;

// Everything the bridge emits while it lives, as "list:a,b", "idn:name=identity" and
// "done:name=1" (or =0).
class bridge_log_t {
public:
    bridge_log_t()
    {
        comm_deal_t* bridge = comm_deal_t::instance();
        QObject::connect(bridge, &comm_deal_t::sig_list_resources, &context_,
                         [this](const QVector<QString>& names) { events << "list:" + QStringList(names.toList()).join(','); });
        QObject::connect(bridge, &comm_deal_t::sig_update_resource_info, &context_,
                         [this](const QString& name, const QString& idn) { events << "idn:" + name + "=" + idn; });
        QObject::connect(bridge, &comm_deal_t::sig_download_data_to_inst_callback, &context_,
                         [this](const QString& name, bool ok) { events << "done:" + name + (ok ? "=1" : "=0"); });
    }
    void add(const QString& event) { events << event; }

    QStringList events;

private:
    QObject context_;
};

// Until every instrument of the dialog's running download has its result.
inline bool wait_for_downloads(const ui_dialog_download_waveform_data_t& dialog)
{
    return wait_until([&] { return !dialog.is_downloading(); });
}

// Until the dialog's download, which serves `results` instruments one after the other, ends:
// true when it ended after exactly that many results. A chain that goes on fails at the result
// after the last, and one that stalls within the bounded wait.
inline bool wait_for_chain(const ui_dialog_download_waveform_data_t& dialog, const bridge_log_t& log, int results)
{
    const auto results_seen = [&] { return log.events.filter(QRegularExpression("^done:")).size(); };
    wait_until([&] { return !dialog.is_downloading() || results_seen() > results; }, 10000);
    return !dialog.is_downloading() && results_seen() == results;
}

// Until the connection that a row's double-click started has its outcome shown.
inline bool wait_for_connect(const ui_dialog_download_waveform_data_t& dialog)
{
    return wait_until([&] { return !dialog.is_connecting(); });
}

// A row's three lines (name, download state, identity or failure) and its tick.
struct row_view_t {
    QString name, status, idn;
    bool checked;
};

inline QList<ui_dev_item_t*> rows(const ui_dialog_download_waveform_data_t& dialog)
{
    return dialog.get_dev_list()->get_dev_items();
}

inline row_view_t view(const ui_dev_item_t* row)
{
    const QList<ui_label_t*> labels = row->findChildren<ui_label_t*>(QString(), Qt::FindDirectChildrenOnly);
    return {labels.at(0)->get_full_text(), labels.at(1)->get_full_text(), labels.at(2)->get_full_text(),
            row->findChild<ui_check_box_t*>()->isChecked()};
}

// The row of the instrument; a test failure (and null) when there is none.
inline ui_dev_item_t* row_of(const ui_dialog_download_waveform_data_t& dialog, const QString& name)
{
    for (ui_dev_item_t* row : rows(dialog))
        if (view(row).name == name)
            return row;
    ADD_FAILURE() << "no row " << name.toStdString();
    return nullptr;
}

inline void tick(const ui_dialog_download_waveform_data_t& dialog, const QString& name)
{
    if (ui_dev_item_t* row = row_of(dialog, name))
        row->findChild<ui_check_box_t*>()->click();
}

// Double-clicks the row and waits until the connection's outcome is shown.
inline void double_click(const ui_dialog_download_waveform_data_t& dialog, const QString& name)
{
    if (ui_dev_item_t* row = row_of(dialog, name))
        QTest::mouseDClick(row, Qt::LeftButton);
    EXPECT_TRUE(wait_for_connect(dialog));
}

} // namespace brimvale_test
