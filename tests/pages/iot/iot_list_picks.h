#pragma once
// Every item of every list of an IoT setup tree picked as the user does and read back from the
// configuration, not from the screen. One table per tree: each case names the mode the
// configuration is put in first (after a preset), the list by its caption, the items it must show
// in order and what picking each one stores. Each item is picked right after another one, so a
// pick that stores nothing is caught as well as one that stores the wrong code.
#include "iot_test_support.h"

#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace iot_test {

// In a case's stored codes: the item is disabled in that mode, can't be picked, stores nothing.
inline constexpr int k_refused = -1000;

struct pick_case_t {
    const char* mode;        // a key of the table's modes, or "fresh"
    const char* list;        // the list's caption, also the key of its read
    QStringList texts;       // the items, in order
    std::vector<int> stored; // what picking each item stores; empty: the whole list is disabled
};

template <class cfg_t>
struct pick_table_t {
    std::map<std::string, std::function<void(cfg_t&)>> modes;
    std::map<std::string, std::function<int(const cfg_t&)>> reads;
    std::vector<pick_case_t> cases;
};

// "USER" opens the bit-pattern editor; it is answered with OK on a short pattern.
inline bool pick_item(ui_combo_widget_t* row, int index)
{
    if (row->combo_box->itemText(index) != "USER")
        return pick(row->combo_box, index);
    brimvale_test::modal_dialog_handler_t handler([](QWidget* shown) {
        auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
        ASSERT_NE(editor, nullptr);
        editor->set_bit_pattern(QString("1011"));
        editor->get_ok_button()->click();
    });
    return pick(row->combo_box, index);
}

// A disabled list can't be picked; an activation that reaches it anyway stores nothing either.
template <class cfg_t>
void expect_stores_nothing(ui_combo_widget_t* row, cfg_t& cfg, const std::function<int(const cfg_t&)>& read,
                           const std::string& where)
{
    EXPECT_FALSE(row->isEnabled()) << where;
    const int before = read(cfg);
    for (int index = 0; index < row->combo_box->count(); ++index) {
        EXPECT_FALSE(pick(row->combo_box, index)) << where;
        quietly([&] {
            emit row->combo_box->activated(index);
            emit row->combo_box->textActivated(row->combo_box->itemText(index));
        });
        EXPECT_EQ(read(cfg), before) << where << " item " << index;
    }
}

template <class tree_t, class cfg_t>
void run_pick_case(tree_t& tree, cfg_t& cfg, const pick_table_t<cfg_t>& table, const pick_case_t& c)
{
    const std::string where = std::string(c.mode) + " / " + c.list;
    quietly([&] {
        cfg.preset();
        const auto mode = table.modes.find(c.mode);
        if (mode != table.modes.end())
            mode->second(cfg);
        tree.refresh_from_cfg();
    });
    auto* row = brimvale_test::find_row<ui_combo_widget_t>(&tree, c.list);
    ASSERT_NE(row, nullptr) << where;
    ASSERT_EQ(table.reads.count(c.list), 1u) << where;
    const std::function<int(const cfg_t&)>& read = table.reads.at(c.list);
    EXPECT_EQ(brimvale_test::items(row), c.texts) << where;
    if (c.stored.empty()) {
        expect_stores_nothing(row, cfg, read, where);
        return;
    }
    ASSERT_EQ(c.stored.size(), std::size_t(c.texts.size())) << where;
    const int count = c.texts.size();
    for (int i = 0; i < count; ++i)
        for (int index : {(i + 1) % count, i}) {
            const int before = read(cfg);
            bool picked = false;
            quietly([&] { picked = pick_item(row, index); });
            const std::string item = where + " item " + c.texts.value(index).toStdString();
            if (c.stored[std::size_t(index)] == k_refused) {
                EXPECT_FALSE(picked) << item;
                EXPECT_EQ(read(cfg), before) << item;
                continue;
            }
            EXPECT_TRUE(picked) << item;
            EXPECT_EQ(read(cfg), c.stored[std::size_t(index)]) << item;
            EXPECT_EQ(row->combo_box->currentText(), c.texts.value(index)) << item << " after the refresh";
        }
}

template <class tree_t, class cfg_t>
void run_pick_table(tree_t& tree, cfg_t& cfg, const pick_table_t<cfg_t>& table)
{
    for (const pick_case_t& c : table.cases)
        run_pick_case(tree, cfg, table, c);
}

} // namespace iot_test
