#pragma once
// A Bluetooth tree on a real configuration, with its rows found by caption and the
// configuration's change reports counted.
#include "gui_test_support.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

namespace bluetooth_test {

template <class tree_t>
class tree_fixture_t : public testing::Test {
protected:
    using cfg_t = typename tree_t::cfg_t;

    tree_fixture_t() : tree(&cfg)
    {
        cfg.set_callback([this](bool changed) { changes += changed ? 1 : 0; });
        tree.refresh_from_cfg();
    }

    ui_combo_widget_t* combo(const QString& caption, int nth = 0)
    {
        auto* row = brimvale_test::find_row<ui_combo_widget_t>(&tree, caption, nth);
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row;
    }
    ui_line_widget_t* line(const QString& caption, int nth = 0)
    {
        auto* row = brimvale_test::find_row<ui_line_widget_t>(&tree, caption, nth);
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row;
    }
    ui_spin_widget_t* spin_row(const QString& caption, int nth = 0)
    {
        auto* row = brimvale_test::find_row<ui_spin_widget_t>(&tree, caption, nth);
        EXPECT_NE(row, nullptr) << caption.toStdString();
        return row;
    }
    // A row of any kind by caption, for visibility and enabled checks.
    QWidget* row(const QString& caption, int nth = 0)
    {
        for (QWidget* found : std::initializer_list<QWidget*>{
                 brimvale_test::find_row<ui_combo_widget_t>(&tree, caption, nth),
                 brimvale_test::find_row<ui_line_widget_t>(&tree, caption, nth),
                 brimvale_test::find_row<ui_spin_widget_t>(&tree, caption, nth)})
            if (found)
                return found;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return &tree;
    }
    bool shown(const QString& caption, int nth = 0) { return row(caption, nth)->isVisibleTo(&tree); }

    cfg_t cfg;
    tree_t tree;
    int changes = 0;
};

} // namespace bluetooth_test
