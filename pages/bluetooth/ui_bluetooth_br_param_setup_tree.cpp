/*
 * Builds the BR/EDR parameter tree on the shared Bluetooth base. It adds relative power and a
 * packets-per-set count to the shared nodes, then adds a frequency-hopping node. Each edit calls
 * one configuration setter. A refresh redraws the shared nodes, then this tree's own fields, then
 * the hopping rows' enabled and visible states from the stored hopping state and selection.
 */
#include "ui_bluetooth_br_param_setup_tree.h"

#include "gui/widgets/ui_grid_layout.h"

using namespace bluetooth_page;

ui_bluetooth_br_param_setup_tree_t::ui_bluetooth_br_param_setup_tree_t(cfg_t* cfg, QWidget* parent)
    : ui_bluetooth_param_setup_tree_t(cfg, parent)
{
    relative_power_ = line_row("Relative Power", line_value_number);
    packets_per_set_ = new ui_spin_widget_t("Number of Packets per Set");
    // A minimum of 1 keeps the spin from offering zero packets per set.
    packets_per_set_->spin_box->setMinimum(1);
    // The shared nodes get the BR/EDR drift-rate texts, relative power as an extra impairment row,
    // and the packets-per-set spin.
    init_shared_nodes(bluetooth_screen_texts().br_edr_drift_rate, {relative_power_}, packets_per_set_);
    _init_frequency_hopping_node();
    _init_connections();
}

ui_bluetooth_br_param_setup_tree_t::~ui_bluetooth_br_param_setup_tree_t() = default;

void ui_bluetooth_br_param_setup_tree_t::_init_frequency_hopping_node()
{
    hopping_state_ = switch_row("State");
    hop_selection_ = combo_row("Hop Selection", bluetooth_screen_texts().hop_selection);
    clk_start_ = new ui_line_widget_t("CLK Start");
    user_sequence_ = new ui_line_widget_t("User Sequence");
    hop_channel_ = new ui_spin_widget_t("Hop Channel");
    hop_channel_->spin_box->setMinimum(0);
    auto* content = new QWidget;
    auto* grid = new ui_grid_layout_t;
    content->setLayout(grid);
    grid->add_widget(hopping_state_, 0, 0, Qt::AlignLeft);
    grid->add_widget(hop_selection_, 0, 1, Qt::AlignLeft);
    // At most one of the two is shown, by the hop selection.
    grid->add_widget(clk_start_, 1, 0, Qt::AlignLeft);
    grid->add_widget(user_sequence_, 1, 0, Qt::AlignLeft);
    grid->add_widget(hop_channel_, 1, 1, Qt::AlignLeft);
    add_node("Frequency Hopping", content);
    // Starts hidden, so only the user sequence shows in the shared cell until _refresh_hopping
    // picks one.
    clk_start_->hide();
}

void ui_bluetooth_br_param_setup_tree_t::_init_connections()
{
    connect_line(relative_power_, [this](double v) { cfg_->set_relative_power(v); });
    connect_saturated(packets_per_set_, &cfg_t::set_number_of_packets_per_set);
    // Index 1 of the on/off combo turns hopping on.
    connect_combo(hopping_state_, [this](int index) { cfg_->set_frequency_hopping_state(index == 1); });
    connect_combo(hop_selection_, [this](int index) { cfg_->set_hop_selection(index); });
    // Both line edits commit on editingFinished only, not on each keystroke.
    connect(clk_start_->line_edit, &QLineEdit::editingFinished, this,
            &ui_bluetooth_br_param_setup_tree_t::_on_clk_start_editing_finished);
    connect(user_sequence_->line_edit, &QLineEdit::editingFinished, this,
            &ui_bluetooth_br_param_setup_tree_t::_on_user_sequence_editing_finished);
    connect_saturated(hop_channel_, &cfg_t::set_hop_channel);
}

void ui_bluetooth_br_param_setup_tree_t::_on_clk_start_editing_finished()
{
    // The CLK start text is parsed as hex into a 32-bit value.
    apply_edit([this] { cfg_->set_hop_clk_state(hex_text_to<dsq::uint32>(clk_start_->line_edit->text())); });
}

void ui_bluetooth_br_param_setup_tree_t::_on_user_sequence_editing_finished()
{
    apply_edit([this] { cfg_->set_user_hop_sequence(hop_sequence_from_text(user_sequence_->line_edit->text())); });
}

void ui_bluetooth_br_param_setup_tree_t::refresh_from_cfg()
{
    if (!cfg_)
        return;
    refresh_scope_t scope(*this);
    refresh_shared();
    relative_power_->line_edit->set_value(cfg_->get_relative_power(), 2, " dB");
    packets_per_set_->spin_box->setValue(saturate<int>(cfg_->get_number_of_packets_per_set()));
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    select_key(hopping_state_, t.on_off, cfg_->get_frequency_hopping_state());
    select_key(hop_selection_, t.hop_selection, cfg_->get_hop_selection());
    clk_start_->line_edit->set_hex_value(cfg_->get_hop_clk_state(), 7);
    user_sequence_->line_edit->set_display_text(hop_sequence_text(cfg_->get_user_hop_sequence()), true);
    hop_channel_->spin_box->setValue(cfg_->get_hop_channel());
    _refresh_hopping();
}

void ui_bluetooth_br_param_setup_tree_t::_refresh_hopping()
{
    // Turning hopping on enables selection, CLK start and user sequence and disables the fixed hop
    // channel; turning it off does the reverse. With hopping off, the function returns early and
    // leaves the last CLK/sequence visibility as it was. Hop selection 1 shows the user sequence;
    // any other selection shows CLK start.
    const bool hopping = cfg_->get_frequency_hopping_state();
    for (QWidget* row : std::initializer_list<QWidget*>{hop_selection_, clk_start_, user_sequence_})
        row->setEnabled(hopping);
    hop_channel_->setEnabled(!hopping);
    if (!hopping)
        return;
    const bool user_defined = cfg_->get_hop_selection() == 1;
    clk_start_->setVisible(!user_defined);
    user_sequence_->setVisible(user_defined);
}
