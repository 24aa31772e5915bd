#pragma once
#include <QtCore/QList>
#include <QtWidgets/QFrame>

class ui_grid_layout_t;
class ui_push_button_t;

// One collapsible node of a setup tree: a title button above its content, by default a grid of
// value rows filled two per row, with optional collapsible sub-groups. A sub-group's members
// carry the sub-group's title as window title; that ties them to their button.
class ui_tree_item_t : public QFrame {
    Q_OBJECT
public:
    // A node with a grid of its own.
    explicit ui_tree_item_t(const QString& title);
    // A node that wraps the given widget; it has no grid and takes no rows.
    ui_tree_item_t(const QString& title, QWidget* content);

    // Puts the widget in the next grid cell (cell n at row n / 2, column n % 2); null leaves the
    // cell empty.
    void add_item(QWidget* widget);
    // A sub-group button on a row of its own, then its members (hidden, the group starts closed);
    // whatever follows starts on a new row.
    void add_sub_item(const QString& sub_title, const QList<QWidget*>& widgets);
    // Shows or hides a sub-group's button; its members show only when the group is also open.
    void set_sub_item_visible(const QString& sub_title, bool visible);

    QString get_title() const;
    void set_title(const QString& title);

    ui_push_button_t* get_tree_button() const { return tree_button_; }
    QWidget* get_content() const { return content_; }
    ui_grid_layout_t* get_grid() const { return grid_; }
    int get_cell_count() const { return cell_count_; }

private slots:
    void _on_tab_pressed();

private:
    void _build(const QString& title);
    void _place(QWidget* widget, int cell);

    ui_push_button_t* tree_button_ = nullptr;
    QWidget* content_ = nullptr;
    int cell_count_ = 0;
    ui_grid_layout_t* grid_ = nullptr;
};
