#pragma once
#include <QtWidgets/QTreeWidget>

// The page's navigation tree: a frameless, headerless tree whose items select the setup tree
// that the page shows.
class ui_tree_setup_t : public QTreeWidget {
    Q_OBJECT
public:
    explicit ui_tree_setup_t(QWidget* parent = nullptr);
};
