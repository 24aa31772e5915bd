#pragma once
#include <QtWidgets/QGridLayout>

// The grid of label-and-field rows in the setup trees.
class ui_grid_layout_t : public QGridLayout {
    Q_OBJECT
public:
    explicit ui_grid_layout_t(QWidget* parent = nullptr);

    virtual void add_widget(QWidget* widget, int row, int column, Qt::Alignment alignment = Qt::Alignment());
};
