#pragma once
#include "ui_dialog_base.h"

class QLabel;
class QProgressBar;

// A light progress dialog with a line of text above the bar. It deletes itself when closed.
class ui_progress_bar_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    ui_progress_bar_t(const QString& title, const QString& text, QWidget* parent = nullptr);

    void set_value(int value);

    QProgressBar* progress_bar = nullptr;
    QLabel* info_label = nullptr;
};
