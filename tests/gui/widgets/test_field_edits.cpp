// When the value fields of an editor commit: once per edit the user made, whether Return or the
// loss of the focus finishes it, and an edit interrupted by disabling the field once it is back.
#include "gui_test_support.h"
#include "tree_test_support.h"
#include "ui_field_edits.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

// A panel holding one value field (a line edit or a spin box) and a second field to move the
// focus to; the owner's commit counts and shows the configuration again, as a refresh does.
struct panel_t {
    explicit panel_t(bool spin)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&fields);
        auto* column = new QVBoxLayout(&fields);
        if (spin) {
            auto* box = new ui_spin_box_t;
            box->setValue(7);
            field = box;
            edits.add(box, [this] { commit(); });
        } else {
            auto* line = new ui_line_edit_t;
            line->set_value_type(line_value_number);
            line->set_value(7, 0);
            field = line;
            edits.add(line, [this] { commit(); });
        }
        column->addWidget(field);
        layout->addWidget(other);
        edits.remember_shown();
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Stores what the field holds and shows it again, as an owner's refresh does.
    void commit()
    {
        ++commits;
        if (auto* line = qobject_cast<ui_line_edit_t*>(field))
            line->set_value(line->get_value(), 0);
        edits.remember_shown();
    }
    void type(const QString& text) { EXPECT_TRUE(brimvale_test::type_over(field, text)); }

    QWidget window;
    QWidget fields; // the part a page disables while it is held
    QWidget* field = nullptr;
    ui_line_edit_t* other = new ui_line_edit_t;
    ui_field_edits_t edits;
    int commits = 0;
};

class field_edits : public testing::TestWithParam<bool> {};

TEST_P(field_edits, one_edit_commits_once_whatever_finishes_it)
{
    panel_t panel(GetParam());
    panel.type("42");
    QTest::keyClick(panel.field, Qt::Key_Return);
    EXPECT_EQ(panel.commits, 1);
    panel.other->setFocus(Qt::TabFocusReason); // Qt finishes the edit again
    EXPECT_EQ(panel.commits, 1);
    panel.field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel.field, Qt::Key_Return);
    panel.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(panel.commits, 1) << "nothing typed, nothing committed";
    panel.type("43");
    panel.other->setFocus(Qt::TabFocusReason); // leaving the field finishes a new edit
    EXPECT_EQ(panel.commits, 2);
}

TEST_P(field_edits, an_edit_cut_off_by_disabling_the_field_commits_once_it_is_back)
{
    panel_t panel(GetParam());
    panel.type("42");
    panel.fields.setEnabled(false); // takes the focus: Qt finishes the edit
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.commits, 0) << "committed while disabled";
    EXPECT_EQ(brimvale_test::field_text(panel.field), "42") << "the typed text is gone";
    panel.fields.setEnabled(true);
    EXPECT_EQ(panel.commits, 0) << "committed inside the enabling";
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.commits, 1);
    panel.field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel.field, Qt::Key_Return);
    EXPECT_EQ(panel.commits, 1) << "committed twice";
}

TEST_P(field_edits, a_refresh_meanwhile_ends_the_cut_off_edit)
{
    panel_t panel(GetParam());
    panel.type("42");
    panel.fields.setEnabled(false);
    // The owner shows its values again while the field is away.
    if (auto* box = qobject_cast<QSpinBox*>(panel.field))
        box->setValue(7);
    else
        static_cast<ui_line_edit_t*>(panel.field)->set_value(7, 0);
    panel.edits.remember_shown();
    panel.fields.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.commits, 0);
}

INSTANTIATE_TEST_SUITE_P(kinds, field_edits, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "spin_box" : "line_edit");
                         });

} // namespace
