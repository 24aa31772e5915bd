#pragma once
#include <QtWidgets/QTableView>

// A table that scrolls per pixel and by dragging, reports every mouse press with the row under
// it (-1 below the last row) and, once it had a current cell, always keeps one.
class ui_table_view_t : public QTableView {
    Q_OBJECT
public:
    explicit ui_table_view_t(QWidget* parent = nullptr);
    ~ui_table_view_t() override;

    // The header of the dialogs' tables: centred titles 24 pixels high, no highlighting, columns
    // sharing the width with at least 68 pixels each.
    void use_stretched_header();

signals:
    void sig_click(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};
