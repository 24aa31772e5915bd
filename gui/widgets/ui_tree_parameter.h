#pragma once
#include <QtCore/QList>
#include <QtWidgets/QFrame>

class QVBoxLayout;
class ui_tree_item_t;

// The base of every setup tree: a scrolling column of collapsible nodes stacked at the top.
// Nodes are found by their title; the first node of a title wins.
class ui_tree_parameter_t : public QFrame {
    Q_OBJECT
public:
    explicit ui_tree_parameter_t(QWidget* parent = nullptr);
    ~ui_tree_parameter_t() override;

    void add_node(const QString& title);
    void add_node(const QString& title, QWidget* content);
    ui_tree_item_t* find_node(const QString& title) const;
    // Nothing happens for a title no node bears or a node without a grid; a null widget leaves
    // its cell empty.
    void add_item(const QString& node_title, QWidget* widget);
    void add_sub_items(const QString& node_title, const QString& sub_title, const QList<QWidget*>& widgets);
    // Nothing happens for a position that holds no node.
    void set_sub_item_visible(int node_index, const QString& sub_title, bool visible);
    void set_node_title(int node_index, const QString& title);

    ui_tree_item_t* get_node(int node_index) const;
    int get_node_count() const;

    // True while a refresh runs. Editor handlers then do nothing: a focused field that the
    // refresh hides or disables emits editingFinished, and writing that back would store a
    // half-refreshed state.
    bool is_refreshing() const { return refresh_depth_ > 0; }

protected:
    // After the outermost refresh: every row shows the configuration.
    virtual void refreshed() {}

    // Marks a refresh for its lifetime; refreshes may nest.
    class refresh_scope_t {
    public:
        explicit refresh_scope_t(ui_tree_parameter_t& tree) : tree_(tree) { ++tree_.refresh_depth_; }
        ~refresh_scope_t()
        {
            if (--tree_.refresh_depth_ == 0)
                tree_.refreshed();
        }
        refresh_scope_t(const refresh_scope_t&) = delete;
        refresh_scope_t& operator=(const refresh_scope_t&) = delete;

    private:
        ui_tree_parameter_t& tree_;
    };

private:
    void _append(ui_tree_item_t* node);

    QVBoxLayout* node_column_ = nullptr;
    int refresh_depth_ = 0;
};
