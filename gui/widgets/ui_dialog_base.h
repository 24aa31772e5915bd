#pragma once
#include <QtCore/QMargins>
#include <QtWidgets/QDialog>

class QLayout;

// The base of every dialog: a window whose frame carries only a close button.
class ui_dialog_base_t : public QDialog {
    Q_OBJECT
public:
    explicit ui_dialog_base_t(QWidget* parent = nullptr);
    ui_dialog_base_t(const QString& title, QWidget* parent = nullptr);

    void set_dialog_layout(QLayout* layout);
    // Shows one widget filling the dialog inside the given margins.
    void set_central_widget(QWidget* widget, QMargins margins);
};
