#pragma once
#include <QtWidgets/QListWidget>

// A list that scrolls per pixel and by dragging, never past its ends.
class ui_list_widget_t : public QListWidget {
    Q_OBJECT
public:
    explicit ui_list_widget_t(QWidget* parent = nullptr);
    ~ui_list_widget_t() override;
};
