#pragma once
#include <QtCore/QMargins>
#include <QtWidgets/QDialog>

class QLayout;
class ui_push_button_t;

// The base of every dialog: a window whose frame carries only a close button.
class ui_dialog_base_t : public QDialog {
    Q_OBJECT
public:
    explicit ui_dialog_base_t(QWidget* parent = nullptr);
    ui_dialog_base_t(const QString& title, QWidget* parent = nullptr);

    void set_dialog_layout(QLayout* layout);
    // Shows one widget filling the dialog inside the given margins.
    void set_central_widget(QWidget* widget, QMargins margins);
    // A button of the bottom row: 80 pixels wide and never the default, so Return does not close
    // the dialog.
    ui_push_button_t* add_dialog_button(const QString& text);
    // The widgets stacked above a right-aligned row of the buttons, 4 pixels apart and from the edge.
    void set_content_and_buttons(const QList<QWidget*>& content, const QList<QWidget*>& buttons);
};
