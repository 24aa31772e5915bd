#pragma once
#include <QtCore/QMetaType>
#include <QtCore/QString>

// What the download dialog shows of one instrument; copied freely.
struct ui_device_model_t {
    enum download_status_t : int { status_none = 0, status_downloading = 1, status_ok = 2, status_failed = 3 };

    QString res_name;         // the resource name as the bridge lists it
    QString idn;              // the instrument's identity; empty while it has not answered
    bool checked = false;     // ticked for download
    bool connecting = false;  // a connection attempt runs; its outcome is not known yet
    int download_status = status_none;
    QString failure;          // why the last connect or download failed; empty otherwise
};

Q_DECLARE_METATYPE(ui_device_model_t)
