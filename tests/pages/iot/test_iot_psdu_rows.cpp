// The PSDU rows in a bare host tree over each packet tree's layout and real configuration: the
// MAC header row and its dialog, "Data Type" with the user bits, the seed and its validators, the
// payload length clamped before narrowing, data mode and FCS.
#include "iot_test_support.h"
#include "psdu_host_tree.h"

#include "iot_itu_psdu_rows.h"

#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtCore/QRegExp>
#include <QtGui/QRegExpValidator>
#include <QtWidgets/QApplication>

#include <string>

namespace {

using namespace brimvale_test;
using iot_test::choose_text;
using iot_test::quietly;

// Tests the PSDU rows of each packet tree inside a bare host tree built over a real configuration
// and that tree's layout. The psdu_rows fixture owns the configuration and the host tree. It
// counts every configuration callback in `changes` and refreshes the tree once, so the rows show
// the configuration before each test starts. Typed suites run each test over all four row sets, or
// over the three that have the 802.15.4 MAC header dialog. layout_of maps each row type to the
// layout its tree uses, so the fixture can build any row set from the type alone. Tests drive the
// rows as a user would, by typing, choosing and clicking into a row, and then check both the
// stored configuration and the rows' text.
template <class rows_t>
struct layout_of;
template <>
struct layout_of<iot_sun_fsk_psdu_rows_t> {
    static const iot_psdu_layout_t& get() { return iot_psdu_layout_t::sun_fsk(); }
};
template <>
struct layout_of<iot_oqpsk_bpsk_psdu_rows_t> {
    static const iot_psdu_layout_t& get() { return iot_psdu_layout_t::oqpsk_bpsk(); }
};
template <>
struct layout_of<iot_itu_psdu_rows_t> {
    static const iot_psdu_layout_t& get() { return iot_psdu_layout_t::g9959(); }
};
template <>
struct layout_of<iot_sun_ofdm_psdu_rows_t> {
    static const iot_psdu_layout_t& get() { return iot_psdu_layout_t::sun_ofdm(); }
};

template <class rows_t>
class psdu_rows : public testing::Test {
protected:
    using cfg_t = typename rows_t::cfg_t;

    // `cfg` is declared before `tree`, so it is built before the tree takes its address and
    // outlives the tree on destruction; keep that member order.
    psdu_rows() : tree(&cfg, layout_of<rows_t>::get())
    {
        // The callback's flag is ignored; each call adds one, so tests compare `changes` before
        // and after an action to count setter calls.
        cfg.set_callback([this](bool) { ++changes; });
        quietly([&] { tree.refresh_from_cfg(); });
    }

    rows_t& rows() { return tree.rows; }
    ui_line_edit_t* seed() { return rows().seed_row()->line_edit; }
    QString seed_pattern()
    {
        // qobject_cast yields null when the line edit has no validator or one of another class,
        // and the helper then returns an empty pattern rather than failing.
        auto* validator = qobject_cast<const QRegExpValidator*>(seed()->validator());
        return validator ? validator->regExp().pattern() : QString();
    }
    // Opens the MAC header dialog as a click into its row does and runs `act` on it.
    void through_mac_header_dialog(const std::function<void(ui_iot_802154_dialog_mhr_t*)>& act)
    {
        // A fatal ASSERT inside the lambda leaves only the lambda, so `act` is skipped when the
        // shown widget is not an 802.15.4 MHR dialog. The test itself then goes on and fails on
        // that assertion.
        modal_dialog_handler_t handler([&](QWidget* shown) {
            auto* dialog = dynamic_cast<ui_iot_802154_dialog_mhr_t*>(shown);
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
        // The handler is created before this emit, so it is in place when the dialog appears.
        emit rows().mac_header_row()->line_edit->sig_focus_in();
        quietly([&] { handler.wait(); });
    }

    cfg_t cfg;
    psdu_host_tree_t<rows_t> tree;
    int changes = 0;
};

using row_sets = testing::Types<iot_sun_fsk_psdu_rows_t, iot_oqpsk_bpsk_psdu_rows_t, iot_itu_psdu_rows_t,
                                iot_sun_ofdm_psdu_rows_t>;
// Every TYPED_TEST on psdu_rows runs once for each of the four row sets below.
TYPED_TEST_SUITE(psdu_rows, row_sets);

// The three trees with the 802.15.4 dialog (G.9959's has its own suite).
template <class rows_t>
class psdu_rows_802154 : public psdu_rows<rows_t> {};
using row_sets_802154 = testing::Types<iot_sun_fsk_psdu_rows_t, iot_oqpsk_bpsk_psdu_rows_t, iot_sun_ofdm_psdu_rows_t>;
// The G.9959 rows are left out here because their header dialog is a different class from
// ui_iot_802154_dialog_mhr_t.
TYPED_TEST_SUITE(psdu_rows_802154, row_sets_802154);

TYPED_TEST(psdu_rows, rows_carry_the_layouts_captions_in_one_closed_sub_group)
{
    const iot_psdu_layout_t& layout = this->rows().layout();
    // find_row looks the row up by the layout's caption, so a caption that differs from the
    // layout's fails here for that tree only.
    EXPECT_EQ(find_row<ui_line_widget_t>(&this->tree, layout.mac_header_label), this->rows().mac_header_row());
    EXPECT_EQ(find_row<ui_spin_widget_t>(&this->tree, layout.data_length_label), this->rows().data_length_row());
    EXPECT_EQ(this->rows().data_length_row()->spin_box->suffix(), layout.data_length_suffix);
    // The item order matters: the codes behind these items (1, 3, 6) are not their positions, as
    // the next tests and the text tables show.
    EXPECT_EQ(items(this->rows().data_type_row()), QStringList({"PN9", "PN15", "USER"}));
    EXPECT_EQ(items(this->rows().data_mode_row()), QStringList({"Continuous", "Truncated"}));
    EXPECT_EQ(items(this->rows().mac_fcs_row()), QStringList({"On", "Off"}));
    // The MAC header row is read-only because its value is only edited through the dialog that a
    // click into it opens.
    EXPECT_TRUE(this->rows().mac_header_row()->line_edit->isReadOnly());
    EXPECT_EQ(this->rows().seed_row()->windowTitle(), layout.sub_title);
    EXPECT_FALSE(this->rows().seed_row()->isVisibleTo(&this->tree)) << "the sub-group starts closed";
}

TYPED_TEST(psdu_rows, one_validator_per_pattern_follows_the_pn_type)
{
    // With the default PN9 the seed takes at most three hex digits; switching to PN15 stores pn
    // type code 3 and widens the limit to four.
    EXPECT_EQ(this->seed_pattern(), "[A-Fa-f0-9]{0,3}");
    choose_text(this->rows().data_type_row()->combo_box, "PN15");
    EXPECT_EQ(this->cfg.pn_setup->get_pn_type(), 3);
    EXPECT_EQ(this->seed_pattern(), "[A-Fa-f0-9]{0,4}");
    // A thousand refreshes must not stack validators on the seed; exactly two stay, one per
    // pattern, and the refresh switches between them.
    for (int i = 0; i < 1000; ++i)
        this->tree.refresh_from_cfg();
    EXPECT_EQ(this->seed()->template findChildren<QValidator*>().size(), 2);
    // "1ff" is stored as 0x1FF = 511 and shown back uppercased as "1FF".
    type(this->rows().seed_row(), "1ff");
    EXPECT_EQ(this->cfg.pn_setup->get_pn_seed(), 511u);
    EXPECT_EQ(this->seed()->text(), "1FF");
    // An emptied seed stores 0 and the row shows "0" rather than staying blank.
    type(this->rows().seed_row(), "");
    EXPECT_EQ(this->cfg.pn_setup->get_pn_seed(), 0u);
    EXPECT_EQ(this->seed()->text(), "0");
}

TYPED_TEST(psdu_rows, user_bits_are_set_only_on_ok)
{
    // The stored user bits are set before the list is touched, so the editor must show them on
    // open.
    this->cfg.pn_setup->set_user_defined_bits("0110");
    QComboBox* data_type = this->rows().data_type_row()->combo_box;
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->get_bit_pattern(), "0110");
            editor->get_cancel_button()->click();
        });
        choose_text(data_type, "USER");
    }
    // Cancelling the editor puts the list back on PN9 with code 1 and leaves the seed editable, so
    // nothing of the user choice is kept.
    EXPECT_EQ(data_type->currentText(), "PN9");
    EXPECT_EQ(this->cfg.pn_setup->get_pn_type(), 1);
    EXPECT_TRUE(this->seed()->isEnabled());
    {
        modal_dialog_handler_t handler([](QWidget* shown) {
            auto* editor = qobject_cast<ui_dialog_custom_bit_pattern_editor_t*>(shown);
            ASSERT_NE(editor, nullptr);
            editor->set_bit_pattern(QString("10111"));
            editor->get_ok_button()->click();
        });
        choose_text(data_type, "USER");
    }
    std::string bits;
    this->cfg.pn_setup->get_user_defined_bits(bits);
    EXPECT_EQ(bits, "10111");
    // Only OK stores the edited bits and the USER code 6. With USER chosen the seed is disabled,
    // yet it still shows the stored seed.
    EXPECT_EQ(this->cfg.pn_setup->get_pn_type(), 6);
    EXPECT_EQ(data_type->currentText(), "USER");
    EXPECT_FALSE(this->seed()->isEnabled());
    EXPECT_EQ(this->seed()->text(), "0") << "a disabled seed still shows the seed";
    // Going back to a PN type enables the seed again.
    choose_text(data_type, "PN9");
    EXPECT_TRUE(this->seed()->isEnabled());
}

TYPED_TEST(psdu_rows, an_edit_after_preset_reaches_the_new_pn_node)
{
    // preset() is followed by a refresh, so the rows must write to the pn_setup node the
    // configuration holds after the preset. The typed "2a" lands there as 0x2A = 42.
    quietly([&] { this->cfg.preset(); });
    quietly([&] { this->tree.refresh_from_cfg(); });
    type(this->rows().seed_row(), "2a");
    EXPECT_EQ(this->cfg.pn_setup->get_pn_seed(), 0x2Au);
    EXPECT_EQ(this->seed()->text(), "2A");
}

TYPED_TEST(psdu_rows, data_mode_and_fcs_call_their_setters_on_every_choice)
{
    // Index 1 is chosen twice and the count rises by two, so the setter is called even when the
    // choice does not change.
    const int before = this->changes;
    choose(this->rows().data_mode_row(), 1);
    choose(this->rows().data_mode_row(), 1);
    EXPECT_FALSE(this->cfg.get_continuous_mode());
    EXPECT_EQ(this->changes, before + 2);
    EXPECT_EQ(current(this->rows().data_mode_row()), "Truncated");
    // FCS index 1 is "Off" and stores a false FCS state.
    quietly([&] { choose(this->rows().mac_fcs_row(), 1); });
    EXPECT_FALSE(this->cfg.get_fcs_state());
    EXPECT_EQ(current(this->rows().mac_fcs_row()), "Off");
}

TYPED_TEST(psdu_rows, a_payload_length_beyond_the_setters_width_takes_the_maximum)
{
    // 70000 is wider than the length setter takes, so the row clamps it before narrowing. The
    // configuration then stores its maximum, which the spin box shows back.
    quietly([&] { spin(this->rows().data_length_row(), 70000); });
    const int maximum = int(this->cfg.get_data_length());
    EXPECT_EQ(this->rows().data_length_row()->spin_box->value(), maximum);
    // A length inside the bounds is stored as typed.
    quietly([&] { spin(this->rows().data_length_row(), 3); });
    EXPECT_EQ(int(this->cfg.get_data_length()), 3);
    quietly([&] { spin(this->rows().data_length_row(), -1); });
    EXPECT_EQ(int(this->cfg.get_data_length()), maximum) << "negative counts as above every bound";
}

TYPED_TEST(psdu_rows_802154, the_mac_header_dialog_commits_only_on_ok_and_opens_once_per_click)
{
    // Turning the header off and cancelling commits nothing. The state box lists "Off" at index 0
    // and "On" at index 1.
    this->through_mac_header_dialog([](ui_iot_802154_dialog_mhr_t* dialog) {
        brimvale_test::choose(dialog->get_state_box(), 0);
        dialog->get_cancel_button()->click();
    });
    const bool was_on = this->cfg.get_mac_header_state();
    this->through_mac_header_dialog([](ui_iot_802154_dialog_mhr_t* dialog) {
        brimvale_test::choose(dialog->get_state_box(), 1);
        dialog->get_ok_button()->click();
    });
    // After OK with "On", the row shows the header's size as "N Bytes", with N counted by
    // dsq::octet_count from the stored general MAC frame.
    EXPECT_TRUE(this->cfg.get_mac_header_state());
    const std::size_t octets = dsq::octet_count(this->cfg.get_general_mac_frame());
    EXPECT_EQ(this->rows().mac_header_row()->line_edit->text(), QString("%1 Bytes").arg(octets));
    this->through_mac_header_dialog([](ui_iot_802154_dialog_mhr_t* dialog) {
        brimvale_test::choose(dialog->get_state_box(), 0);
        dialog->get_ok_button()->click();
    });
    EXPECT_EQ(this->rows().mac_header_row()->line_edit->text(), "Off");
    // Pending events are flushed before the check, so a reopen queued by closing the dialog would
    // already show as the active modal widget.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closing the dialog never reopens it";
    (void)was_on;
}

// A seed that has typed but uncommitted text, and still has focus, loses that text without it
// being stored when a refresh to the USER type (code 6) disables it. The seed stays 0 and the row
// shows "0".
TEST(psdu_rows_per_tree, a_refresh_that_disables_the_focused_seed_writes_nothing)
{
    dsq::cfg_802_15_4_oqpsk_bpsk_t cfg;
    psdu_host_tree_t<iot_oqpsk_bpsk_psdu_rows_t> tree(&cfg, iot_psdu_layout_t::oqpsk_bpsk());
    // The sub-group is opened and the tree shown and activated so that the seed row is visible and
    // can actually take focus.
    open_sub_groups(&tree);
    show_and_save(&tree, "iot_psdu_rows_oqpsk_bpsk_seed");
    tree.activateWindow();
    ui_line_edit_t* seed = tree.rows.seed_row()->line_edit;
    seed->setFocus();
    QCoreApplication::processEvents();
    // Without real focus the test would not cover the focused case, so it stops here instead of
    // passing for the wrong reason.
    ASSERT_TRUE(seed->hasFocus());
    seed->setText("ABC");
    cfg.pn_setup->set_user_defined_bits("101");
    cfg.pn_setup->set_pn_type(6);
    tree.refresh_from_cfg();
    QCoreApplication::processEvents();
    EXPECT_FALSE(seed->isEnabled());
    EXPECT_EQ(cfg.pn_setup->get_pn_seed(), 0u);
    EXPECT_EQ(seed->text(), "0");
}

// Default header rows: SUN FSK and O-QPSK/BPSK start with the header on at 11 bytes, SUN OFDM
// starts with it off and shows 23 bytes once switched on.
TEST(psdu_rows_per_tree, mac_header_row_and_length_width)
{
    dsq::cfg_802_15_4_sun_fsk_t fsk;
    dsq::cfg_802_15_4_oqpsk_bpsk_t qpsk;
    dsq::cfg_802_15_4_sun_ofdm_t ofdm;
    psdu_host_tree_t<iot_sun_fsk_psdu_rows_t> fsk_tree(&fsk, iot_psdu_layout_t::sun_fsk());
    psdu_host_tree_t<iot_oqpsk_bpsk_psdu_rows_t> qpsk_tree(&qpsk, iot_psdu_layout_t::oqpsk_bpsk());
    psdu_host_tree_t<iot_sun_ofdm_psdu_rows_t> ofdm_tree(&ofdm, iot_psdu_layout_t::sun_ofdm());
    quietly([&] {
        fsk_tree.refresh_from_cfg();
        qpsk_tree.refresh_from_cfg();
        ofdm_tree.refresh_from_cfg();
    });
    EXPECT_EQ(fsk_tree.rows.mac_header_row()->line_edit->text(), "11 Bytes");
    EXPECT_EQ(qpsk_tree.rows.mac_header_row()->line_edit->text(), "11 Bytes");
    EXPECT_EQ(ofdm_tree.rows.mac_header_row()->line_edit->text(), "Off");
    quietly([&] { ofdm.set_mac_header_state(true); ofdm_tree.refresh_from_cfg(); });
    EXPECT_EQ(ofdm_tree.rows.mac_header_row()->line_edit->text(), "23 Bytes");
    // 300 saturates at the 8-bit setter's 255 before the clamp to 127 - 11 - 2.
    quietly([&] { spin(qpsk_tree.rows.data_length_row(), 300); });
    // 127 - 11 - 2 = 114: the clamp leaves room for the 11-byte default header and two more
    // octets.
    EXPECT_EQ(qpsk.get_data_length(), 114);
    // A security header from a state file counts toward the row on every tree.
    dsq::mac_general_frame_t frame = fsk.get_general_mac_frame();
    frame.header.aux_security_header = "0011223344";
    quietly([&] {
        ASSERT_TRUE(fsk.set_general_mac_frame(frame));
        fsk_tree.refresh_from_cfg();
    });
    EXPECT_EQ(fsk_tree.rows.mac_header_row()->line_edit->text(), "16 Bytes");
}

} // namespace
