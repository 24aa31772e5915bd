// The basic OFDM setup tree on a real configuration: what a preset configuration shows, the
// configuration's clamps after each edit, which rows apply, the filter editor and cyclic length
// dialogs opened from their rows, and one resource-view update per refresh.
#include "ofdm_test_support.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_cyclic_length_dialog.h"
#include "ui_ofdm_filter_editor_dialog.h"

#include "engines/custom_ofdm/custom_ofdm_cyclic_length.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace ofdm_test;
using namespace brimvale_test;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;

// Stands in for the page: the two slots the tree's signal reaches.
class ofdm_page_stub_t : public QWidget {
    Q_OBJECT
public slots:
    // Each slot counts its calls, so a test can assert how many refreshes reached the page.
    void update_resource_mapping() { ++mapping; }
    void update_resource_modulation() { ++modulation; }

public:
    int mapping = 0;
    int modulation = 0;
};

namespace {

// Builds a cyclic length entry with the given factor, whose symbol list is parsed from text
// against 100 symbols.
custom_ofdm_cyclic_length_t entry(const char* symbols, double factor)
{
    custom_ofdm_cyclic_length_t e(factor);
    e.set_symbol_index_list(100, symbols);
    return e;
}

class basic_tree : public testing::Test {
protected:
    // The tree is a child of page, which owns it. Counters are zeroed after the preset refresh, so
    // each test counts only its own refreshes.
    basic_tree() : tree(new ui_ofdm_basic_setup_tree_t(&cfg, &page))
    {
        cfg.preset();
        tree->refresh_from_cfg();
        page.mapping = page.modulation = 0;
    }
    QString text(ui_line_widget_t* row) const { return row->line_edit->text(); }
    // Clicks into a dialog field and answers the dialog that opens.
    void open_and(ui_line_widget_t* row, const std::function<void(QWidget*)>& answer)
    {
        // The handler answers the dialog that the focus-in opens, and wait fails the test if no
        // dialog appears.
        modal_dialog_handler_t handler(answer);
        emit row->line_edit->sig_focus_in();
        ASSERT_TRUE(handler.wait());
    }

    cfg_t cfg;
    // Declared after cfg, so page and the tree it owns are destroyed while the configuration still
    // exists.
    ofdm_page_stub_t page;
    ui_ofdm_basic_setup_tree_t* tree;
};

TEST(basic_tree_texts, cyclic_summary)
{
    // Lengths are factor times the FFT length of 64: 0.25 gives 16, 0.125 gives 8, and 0.1 gives
    // 6.4, shown as 6. Entries show length(symbols), and the default is appended after "; " only
    // when its factor is non-zero.
    const struct {
        std::vector<custom_ofdm_cyclic_length_t> entries;
        double default_factor;
        const char* text;
    } cases[] = {
        {{}, 0.25, "16"},
        {{}, 0.0, "0"},
        {{entry("0:3", 0.125)}, 0.0, "8(0:3)"},
        {{entry("0:3", 0.125)}, 0.25, "8(0:3); 16"},
        {{entry("0:3", 0.125), entry("5,7", 0.1)}, 0.0, "8(0:3); 6(5,7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui_ofdm_basic_setup_tree_t::cyclic_summary(c.entries, c.default_factor, 64), c.text);
}

TEST_F(basic_tree, a_preset_configuration)
{
    // The preset gives 20 MHz / 64 = 312.5 kHz spacing and a prefix of 0.25 * 64 = 16 samples.
    EXPECT_EQ(tree->get_fft_length()->spin_box->value(), 64);
    EXPECT_EQ(text(tree->get_sample_frequency()), "20 MHz");
    EXPECT_EQ(text(tree->get_subcarrier_spacing()), "312.5 kHz");
    EXPECT_EQ(text(tree->get_cyclic_prefix()), "16");
    EXPECT_FALSE(tree->get_subcarrier_spacing()->isEnabled());
    EXPECT_FALSE(tree->get_signal_bandwidth()->isEnabled());
    EXPECT_TRUE(tree->get_cyclic_prefix()->line_edit->isReadOnly());
    EXPECT_EQ(items(tree->get_half_shift()), (QStringList{"Off", "On"}));
    EXPECT_EQ(items(tree->get_power_reference()),
              (QStringList{"First Symbol", "Preamble Symbol(s)", "All Symbol(s) ", "All Burst Symbol(s)"}));
    EXPECT_EQ(items(tree->get_filter_type()),
              (QStringList{"Rectangle", "Hanning", "Flat Top", "Blackman", "User Defined"}));
    EXPECT_EQ(items(tree->get_window_method()),
              (QStringList{"Centered at Symbol Boundary", "Starting at Symbol Boundary"}));
    EXPECT_EQ(tree->get_guard_lower()->spin_box->suffix(), " Subcarriers");
    QStringList titles;
    for (int i = 0; i < tree->get_node_count(); ++i)
        titles << tree->get_node(i)->get_title();
    EXPECT_EQ(titles, (QStringList{"General Settings", "OFDM Settings", "Spectrum Control"}));
    // Refreshing from an unchanged configuration must not report a change.
    EXPECT_FALSE(reports_change(cfg, [&] { tree->refresh_from_cfg(); }));
}

TEST_F(basic_tree, rows_follow_the_shift_and_the_filter_switch)
{
    const struct {
        bool shift;
        bool filter;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // All four shift and filter combinations run on the same tree, one after the other.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shift << c.filter);
        choose(tree->get_half_shift(), c.shift ? 1 : 0);
        choose(tree->get_filter_enabled(), c.filter ? 1 : 0);
        EXPECT_EQ(cfg.settings.get_half_subcarrier_shift_enable(), c.shift);
        EXPECT_EQ(cfg.settings.get_baseband_filter_enable(), c.filter);
        // The half-shift value row replaces the initial phase row while the shift is on.
        EXPECT_EQ(tree->get_half_shift_value()->isHidden(), !c.shift);
        EXPECT_EQ(tree->get_initial_phase()->isHidden(), c.shift);
        for (QWidget* row : std::initializer_list<QWidget*>{tree->get_filter_type(), tree->get_filter_length(),
                                                            tree->get_filter_cutoff()})
            EXPECT_EQ(row->isHidden(), !c.filter);
        EXPECT_FALSE(tree->get_window_beta()->isHidden());
        EXPECT_FALSE(tree->get_window_method()->isHidden());
    }
}

TEST_F(basic_tree, edits_show_what_the_configuration_stored)
{
    // The cases share one tree and run in order, so each sees the earlier edits. The FFT length
    // rounds up to a power of two (100 to 128, 3 to 4). The bandwidth case only reads what the
    // guard edits left, and "no number" expects the 10 MHz set by the case before it. Limits show
    // as clamps: phase 360, beta 0.5, idle 200 ms, rate 250 MHz. "nan" is refused and keeps 12.3.
    const struct {
        const char* what;
        std::function<void(ui_ofdm_basic_setup_tree_t*)> edit;
        std::function<QString(ui_ofdm_basic_setup_tree_t*)> shown;
        const char* expected;
    } cases[] = {
        {"fft 100", [](auto* t) { spin(t->get_fft_length(), 100); },
         [](auto* t) { return QString::number(t->get_fft_length()->spin_box->value()); }, "128"},
        {"fft 3", [](auto* t) { spin(t->get_fft_length(), 3); },
         [](auto* t) { return QString::number(t->get_fft_length()->spin_box->value()); }, "4"},
        {"fft 64", [](auto* t) { spin(t->get_fft_length(), 64); },
         [](auto* t) { return QString::number(t->get_fft_length()->spin_box->value()); }, "64"},
        {"symbols 0", [](auto* t) { spin(t->get_symbol_number(), 0); },
         [](auto* t) { return QString::number(t->get_symbol_number()->spin_box->value()); }, "1"},
        {"symbols 3000", [](auto* t) { spin(t->get_symbol_number(), 3000); },
         [](auto* t) { return QString::number(t->get_symbol_number()->spin_box->value()); }, "2000"},
        {"guard lower 100", [](auto* t) { spin(t->get_guard_lower(), 100); },
         [](auto* t) { return QString::number(t->get_guard_lower()->spin_box->value()); }, "32"},
        {"guard upper 100", [](auto* t) { spin(t->get_guard_upper(), 100); },
         [](auto* t) { return QString::number(t->get_guard_upper()->spin_box->value()); }, "31"},
        {"guard upper -5", [](auto* t) { spin(t->get_guard_upper(), -5); },
         [](auto* t) { return QString::number(t->get_guard_upper()->spin_box->value()); }, "0"},
        {"bandwidth", [](auto*) {}, [](auto* t) { return t->get_signal_bandwidth()->line_edit->text(); },
         "10 MHz"},
        {"phase 400", [](auto* t) { type(t->get_initial_phase(), "400"); },
         [](auto* t) { return t->get_initial_phase()->line_edit->text(); }, "360 \u00b0"},
        {"phase 12.25", [](auto* t) { type(t->get_initial_phase(), "12.25"); },
         [](auto* t) { return t->get_initial_phase()->line_edit->text(); }, "12.3 \u00b0"},
        {"phase nan", [](auto* t) { type(t->get_initial_phase(), "nan"); },
         [](auto* t) { return t->get_initial_phase()->line_edit->text(); }, "12.3 \u00b0"},
        {"beta 0.9", [](auto* t) { type(t->get_window_beta(), "0.9"); },
         [](auto* t) { return t->get_window_beta()->line_edit->text(); }, "0.5"},
        {"idle 1 s", [](auto* t) { type(t->get_idle_interval(), "1 s"); },
         [](auto* t) { return t->get_idle_interval()->line_edit->text(); }, "200 ms"},
        {"idle 5us", [](auto* t) { type(t->get_idle_interval(), "5us"); },
         [](auto* t) { return t->get_idle_interval()->line_edit->text(); }, "5 us"},
        {"rate 300m", [](auto* t) { type(t->get_sample_frequency(), "300m"); },
         [](auto* t) { return t->get_sample_frequency()->line_edit->text(); }, "250 MHz"},
        {"rate 10 MHz", [](auto* t) { type(t->get_sample_frequency(), "10 MHz"); },
         [](auto* t) { return t->get_sample_frequency()->line_edit->text(); }, "10 MHz"},
        {"cutoff 1g", [](auto* t) { type(t->get_filter_cutoff(), "1g"); },
         [](auto* t) { return t->get_filter_cutoff()->line_edit->text(); }, "20 MHz"},
        {"no number", [](auto* t) { type(t->get_sample_frequency(), "Hz"); },
         [](auto* t) { return t->get_sample_frequency()->line_edit->text(); }, "10 MHz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.mapping = 0;
        c.edit(tree);
        // Each field is read back from the tree after the edit, so the check compares what the
        // configuration stored, not the typed text.
        EXPECT_EQ(c.shown(tree), QString::fromUtf8(c.expected));
    }
    // Half subcarriers show only with the shift on.
    choose(tree->get_half_shift(), 1);
    // 20 half subcarriers are clamped and the row shows 16.
    spin(tree->get_half_shift_value(), 20);
    EXPECT_EQ(tree->get_half_shift_value()->spin_box->value(), 16);
}

TEST_F(basic_tree, every_refresh_updates_the_resource_views_once)
{
    // Even a refused entry triggers one refresh of the resource views.
    type(tree->get_sample_frequency(), "no digits");  // refused
    EXPECT_EQ(page.mapping, 1);
    spin(tree->get_fft_length(), 100);  // rounded to 128
    EXPECT_EQ(page.mapping, 2);
    // Finished again (the field loses the focus) with nothing typed: no edit, no refresh.
    emit tree->get_fft_length()->spin_box->editingFinished();
    emit tree->get_sample_frequency()->line_edit->editingFinished();
    EXPECT_EQ(page.mapping, 2);
    choose(tree->get_window_method(), 1);
    EXPECT_EQ(page.mapping, 3);
    // Showing the page and binding the configuration each count as one refresh.
    page.show();
    EXPECT_EQ(page.mapping, 4);
    tree->set_cfg(&cfg);
    EXPECT_EQ(page.mapping, 5);
    // Both slots are reached on every refresh, so the two counters move together.
    EXPECT_EQ(page.modulation, page.mapping);
}

TEST_F(basic_tree, stored_changes_report_and_refreshes_do_not)
{
    // Choosing the stored value again is not a change, so only the first choice reports.
    EXPECT_TRUE(reports_change(cfg, [&] { choose(tree->get_power_reference(), 2); }));
    EXPECT_EQ(current(tree->get_power_reference()), "All Symbol(s) ");
    EXPECT_FALSE(reports_change(cfg, [&] { choose(tree->get_power_reference(), 2); }));
    EXPECT_FALSE(reports_change(cfg, [&] { tree->refresh_from_cfg(); }));
    EXPECT_TRUE(reports_change(cfg, [&] { choose(tree->get_window_method(), 1); }));
}

TEST_F(basic_tree, user_defined_filter_opens_the_editor_whatever_its_answer)
{
    // The filter switch is turned on first, so the filter type and length rows are shown.
    choose(tree->get_filter_enabled(), 1);
    const int length_before = cfg.settings.get_baseband_filter_length();
    {
        // Cancelling the editor still keeps the user defined type and the previous length.
        modal_dialog_handler_t handler([](QWidget* dialog) {
            auto* editor = qobject_cast<ui_ofdm_filter_editor_dialog_t*>(dialog);
            ASSERT_NE(editor, nullptr);
            editor->get_cancel_button()->click();
        });
        choose(tree->get_filter_type(), 4);
        ASSERT_TRUE(handler.wait());
    }
    EXPECT_EQ(cfg.settings.get_baseband_filter_type(), 4);
    EXPECT_EQ(current(tree->get_filter_type()), "User Defined");
    EXPECT_EQ(cfg.settings.get_baseband_filter_length(), length_before);
    // While the type is user defined, a typed length is refused and the row falls back.
    spin(tree->get_filter_length(), length_before + 5);
    EXPECT_EQ(tree->get_filter_length()->spin_box->value(), length_before);

    // A first switch to user defined takes the coefficient count as length.
    choose(tree->get_filter_type(), 1);
    {
        modal_dialog_handler_t handler([](QWidget* dialog) {
            auto* editor = qobject_cast<ui_ofdm_filter_editor_dialog_t*>(dialog);
            ASSERT_NE(editor, nullptr);
            editor->get_tool("Insert")->trigger();
            editor->get_tool("Insert")->trigger();
            editor->get_ok_button()->click();
        });
        choose(tree->get_filter_type(), 4);
        ASSERT_TRUE(handler.wait());
    }
    EXPECT_EQ(cfg.settings.get_baseband_filter_user_data().size(), 3u);
    EXPECT_EQ(tree->get_filter_length()->spin_box->value(), 3);
}

TEST_F(basic_tree, cyclic_rows_open_their_dialog_and_refresh_after_either_button)
{
    const QString suffix_before = text(tree->get_cyclic_suffix());
    // Adding a row and cancelling changes nothing stored, but the tree still refreshes once and
    // takes the focus off the field, so a later focus-in can open the dialog again.
    open_and(tree->get_cyclic_suffix(), [](QWidget* dialog) {
        auto* cyclic = qobject_cast<ui_ofdm_cyclic_length_dialog_t*>(dialog);
        ASSERT_NE(cyclic, nullptr);
        EXPECT_EQ(cyclic->windowTitle(), "Cyclic Suffix Length");
        cyclic->get_tool("Add")->trigger();
        cyclic->get_cancel_button()->click();
    });
    EXPECT_EQ(text(tree->get_cyclic_suffix()), suffix_before);
    EXPECT_EQ(page.mapping, 1);
    EXPECT_FALSE(tree->get_cyclic_suffix()->line_edit->hasFocus());

    open_and(tree->get_cyclic_prefix(), [](QWidget* dialog) {
        auto* cyclic = qobject_cast<ui_ofdm_cyclic_length_dialog_t*>(dialog);
        ASSERT_NE(cyclic, nullptr);
        EXPECT_EQ(cyclic->windowTitle(), "Cyclic Prefix Length");
        // The first preset gives a factor of 0.125, which is 8 samples at an FFT length of 64.
        cyclic->get_preset_button()->menu()->actions()[0]->trigger();
        cyclic->get_ok_button()->click();
    });
    EXPECT_EQ(text(tree->get_cyclic_prefix()), "8");
    EXPECT_DOUBLE_EQ(cfg.settings.get_cyclic_prefix_default_length(), 0.125);

    // Two focus-ins before the dialog opens still open one dialog. Every dialog that opens is
    // counted and closed, so a second one cannot hang the test.
    int opened = 0;
    // Polls every 5 ms for a modal dialog, counts each one once by marking it with a dynamic
    // property, and rejects it.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (!dialog->property("counted").toBool()) {
                dialog->setProperty("counted", true);
                ++opened;
            }
            dialog->reject();
        }
    });
    closer.start();
    emit tree->get_cyclic_prefix()->line_edit->sig_focus_in();
    emit tree->get_cyclic_prefix()->line_edit->sig_focus_in();
    // Posted after whatever the focus-ins posted: once it ran and the loop is back at this level,
    // every dialog they opened has opened and closed.
    bool flushed = false;
    QMetaObject::invokeMethod(
        qApp, [&flushed] { flushed = true; }, Qt::QueuedConnection);
    // wait_until keeps processing events until the queued call has run, which proves that
    // everything posted before it has been handled.
    ASSERT_TRUE(wait_until([&flushed] { return flushed; }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(basic_tree, a_field_that_a_refresh_hides_writes_nothing_back)
{
    cfg.settings.set_initial_phase(12.25);
    page.resize(1000, 600);
    page.show();
    // The page must be the active window before setFocus can give the field real keyboard focus.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ui_line_edit_t* field = tree->get_initial_phase()->line_edit;
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    ASSERT_EQ(field->text(), QString::fromUtf8("12.3 \u00b0"));
    // The shift hides the focused phase field, which finishes its edit during the refresh; its
    // rounded text must not replace the stored phase.
    cfg.settings.set_half_subcarrier_shift_enable(true);
    tree->refresh_from_cfg();
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_DOUBLE_EQ(cfg.settings.get_initial_phase(), 12.25);
}

} // namespace

#include "test_ofdm_basic_setup_tree.moc"
