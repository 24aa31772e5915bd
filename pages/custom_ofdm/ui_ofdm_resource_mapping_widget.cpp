/*
 * Edits the resource blocks of a custom OFDM configuration: a table with one row per block, a tool
 * bar that adds, removes, copies and moves blocks, and a panel of fields for the current block.
 * Every edit goes to the configuration's resources facet and is followed by refresh_from_cfg,
 * which re-reads all blocks into table and panel under the refreshing_ flag and then emits
 * sig_update_resource_mapping_view. Blocks are numbered from 1 while table rows count from 0, so
 * row r shows block r + 1. The constructor connects that signal by name to the parent's two
 * picture slots when the parent has them.
 */
#include "ui_ofdm_resource_mapping_widget.h"

#include "ui_ofdm_iq_values_dialog.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "engines/custom_ofdm/custom_ofdm_common.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_field_edits.h"
#include "gui/widgets/ui_dialog_custom_bit_pattern_editor.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_table_view.h"
#include "gui/widgets/ui_tree_parameter.h"

#include <QtCore/QRegExp>
#include <QtGui/QRegExpValidator>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The panel's single node: add_node creates it and every field row is added under this title.
const char* const k_node = "Resource Block";
// Key of the "User" entry in bit_pattern_texts_: the pattern whose bits come from the bit pattern
// editor rather than a PN generator.
constexpr int k_user_bits = 3;
// Characters of IQ values shown before "..." in the table cell and in the panel field.
constexpr int k_table_text_limit = 30;
constexpr int k_panel_text_limit = 13;
// How many user bits the table cell spells out before "...".
constexpr int k_shown_bits = 10;

struct column_t {
    const char* header;
    int width;
};
// Column order here is the order of the texts array in _fill_row; the two must change together.
// Widths are in pixels.
const column_t k_columns[] = {{"#", 27},           {"Name", 80},
                              {"Enabled", 62},     {"Symbol Index", 165},
                              {"Subcarrier Index", 165}, {"Resource Mapping", 135},
                              {"Boost Level", 86}, {"Modulation", 86},
                              {"Payload / IQ Values", 180}};
constexpr int k_column_count = int(sizeof(k_columns) / sizeof(k_columns[0]));

// Appends the number as QString::number(value, 'g', 2) does, with the separator before it.
void append_number(QString& text, double value)
{
    // The separator goes before every number but the first: 0.5 then -1 gives "0.5,-1"; two
    // significant digits turn 0.123 into "0.12".
    if (!text.isEmpty())
        text += QLatin1Char(',');
    text += QString::number(value, 'g', 2);
}

} // namespace

ui_ofdm_resource_mapping_widget_t::ui_ofdm_resource_mapping_widget_t(cfg_t* cfg, QWidget* parent)
    : QWidget(parent), cfg_(cfg), field_edits_(new ui_field_edits_t(this))
{
    // Each map pairs a value the configuration stores with its shown text; the combo handlers turn
    // a chosen index back into that value with key_at.
    switch_texts_ = {{false, tr("Off")}, {true, tr("On")}};
    mapping_order_texts_ = {{0, tr("Given Order")}, {1, tr("Resource Order")}};
    block_type_texts_ = {{0, tr("Preamble")}, {1, tr("Pilot")}, {2, tr("Data")}};
    payload_type_texts_ = {{0, tr("Payload Bit")}, {1, tr("IQ Values")}};
    const char* const modulations[] = {"BPSK",   "QPSK",   "8PSK",    "16QAM",   "32QAM",   "64QAM",
                                       "128QAM", "256QAM", "512QAM", "1024QAM", "2048QAM", "4096QAM"};
    // Keys 0 to 11 follow the array order, so the count must match the array's twelve names.
    for (int key = 0; key < 12; ++key)
        modulation_texts_.insert(key, modulations[key]);
    bit_pattern_texts_ = {{0, "PN9"}, {1, "PN15"}, {2, "PN23"}, {3, tr("User")}};

    // Order matters: the tool bar's Add menu reads block_type_texts_, and _connect_fields needs
    // the panel's rows to exist.
    _build_table();
    _build_tool_bar();
    _build_block_panel();
    _connect_fields();

    auto* tools = new QHBoxLayout;
    tools->addWidget(tool_bar_);
    tools->addStretch();
    auto* upper = new QWidget;
    auto* column = new QVBoxLayout(upper);
    column->addLayout(tools);
    column->addWidget(table_);
    column->setContentsMargins(0, 0, 5, 5);
    // Tool bar and table above, the current block's panel below, with a draggable handle between
    // them.
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setHandleWidth(2);
    splitter->addWidget(upper);
    splitter->addWidget(panel_);
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(splitter);
    outer->setContentsMargins(0, 0, 0, 0);

    // By name: the page's slots are not known here. A parent without them gets no connection.
    for (const char* slot : {"update_resource_mapping()", "update_resource_modulation()"})
        if (parent && parent->metaObject()->indexOfSlot(slot) >= 0)
            connect(this, SIGNAL(sig_update_resource_mapping_view()), parent, QByteArray("1").append(slot).constData());
}

void ui_ofdm_resource_mapping_widget_t::_build_table()
{
    table_ = new ui_table_view_t;
    table_->setObjectName("OFDM");
    // The initial row count does not last: update_table sets it to the number of blocks.
    model_ = new QStandardItemModel(9, k_column_count, this);
    for (int c = 0; c < k_column_count; ++c)
        model_->setHeaderData(c, Qt::Horizontal, tr(k_columns[c].header));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the panel or the tool bar.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(24);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->horizontalHeader()->setFixedHeight(24);
    for (int c = 0; c < k_column_count; ++c)
        table_->setColumnWidth(c, k_columns[c].width);
    // A click on row r makes block r + 1 current and refreshes so the panel shows it. Clicks
    // during a refresh, a negative row or no configuration are ignored.
    connect(table_, &ui_table_view_t::sig_click, this, [this](int row) {
        if (row < 0 || refreshing_ || !cfg_)
            return;
        cfg_->resources.set_current_block_index(row + 1);
        refresh_from_cfg();
    });
}

void ui_ofdm_resource_mapping_widget_t::_build_tool_bar()
{
    tool_bar_ = new QToolBar(tr("Tools"));
    tool_bar_->setFixedHeight(28);
    tool_bar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    add_button_ = new QToolButton;
    add_button_->setText(tr("Add  "));
    add_button_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(add_button_);
    // The loop index is the block type key (0 Preamble, 1 Pilot, 2 Data) handed to
    // add_resource_block.
    for (int type = 0; type < 3; ++type) {
        QAction* entry = menu->addAction(block_type_texts_.value(type));
        entry->setShortcut(QKeySequence());
        connect(entry, &QAction::triggered, this, [this, type] {
            if (cfg_) {
                cfg_->resources.add_resource_block(type);
                refresh_from_cfg();
            }
        });
    }
    add_button_->setMenu(menu);
    tool_bar_->addWidget(add_button_);
    // Each tool writes its created action through the member pointer, so update_table can enable
    // or disable it and get_tool can find it.
    const struct {
        QAction** action;
        const char* text;
        std::function<void(cfg_t&)> run;
    } tools[] = {
        {&remove_, "Remove", [](cfg_t& cfg) { cfg.resources.remove_resource_block(); }},
        {&copy_, "Copy", [](cfg_t& cfg) { cfg.resources.copy_resource_block(); }},
        {&up_, "Up", [](cfg_t& cfg) { cfg.resources.move_resource_block_up(); }},
        {&down_, "Down", [](cfg_t& cfg) { cfg.resources.move_resource_block_down(); }},
    };
    for (const auto& tool : tools) {
        *tool.action = tool_bar_->addAction(tr(tool.text));
        connect(*tool.action, &QAction::triggered, this, [this, run = tool.run] {
            if (cfg_) {
                run(*cfg_);
                refresh_from_cfg();
            }
        });
    }
}

QAction* ui_ofdm_resource_mapping_widget_t::get_tool(const QString& text) const
{
    // Only the four tool actions are searched; the Add button and an unknown text give nullptr.
    for (QAction* tool : {remove_, copy_, up_, down_})
        if (tool->text() == text)
            return tool;
    return nullptr;
}

void ui_ofdm_resource_mapping_widget_t::_build_block_panel()
{
    panel_ = new ui_tree_parameter_t;
    panel_->add_node(k_node);
    // Each helper records its row in fields_ under its label, so the label is the row's lookup
    // key.
    const auto line = [this](const QString& label, int type) {
        auto* row = new ui_line_widget_t(label);
        row->line_edit->set_value_type(type);
        fields_.insert(label, row);
        return row;
    };
    const auto combo = [this](const QString& label, auto texts) {
        ui_combo_widget_t* row = combo_row(label, texts);
        fields_.insert(label, row);
        return row;
    };
    name_ = line("Name", line_value_none);
    enabled_ = combo("Enabled", switch_texts_);
    symbol_index_ = line("Symbol Index", line_value_none);
    subcarrier_index_ = line("Subcarrier Index", line_value_none);
    mapping_order_ = combo("Resource Mapping Order", mapping_order_texts_);
    block_type_ = combo("Resource Mapping", block_type_texts_);
    boost_level_ = line("Boost Level", line_value_number);
    dft_spread_ = combo("DFT Spread", switch_texts_);
    data_mode_ = combo("Data Mode", payload_type_texts_);
    payload_ = combo("Payload", bit_pattern_texts_);
    modulation_ = combo("Resource Modulation", modulation_texts_);
    rotation_ = line("Modulation Phase Rotation", line_value_number);
    iq_values_ = line("IQ Values", line_value_none);
    // The IQ values are only changed through the dialog opened from this field.
    iq_values_->line_edit->setReadOnly(true);
    // Used as written: in the second, ":-," is the character range from ',' to ':'.
    symbol_index_->line_edit->setValidator(new QRegExpValidator(QRegExp("[0-9:,{}|]+"), symbol_index_));
    // The range ',' to ':' also takes in '-', '.' and '/' besides the digits.
    subcarrier_index_->line_edit->setValidator(new QRegExpValidator(QRegExp("[0-9:-,{}|]+"), subcarrier_index_));
    // The panel shows the rows in this list's order.
    for (QWidget* row : std::initializer_list<QWidget*>{name_, enabled_, symbol_index_, subcarrier_index_,
                                                        mapping_order_, block_type_, boost_level_, dft_spread_,
                                                        data_mode_, payload_, modulation_, rotation_, iq_values_})
        panel_->add_item(k_node, row);
}

void ui_ofdm_resource_mapping_widget_t::_connect_fields()
{
    // The setter receives the block current at the moment of the edit and the field's text as
    // UTF-8.
    const auto text_field = [this](ui_line_widget_t* row,
                                   std::function<void(cfg_t&, int, const std::string&)> setter) {
        field_edits_->add(row->line_edit, [this, row, setter] {
            _edit([this, row, setter] {
                setter(*cfg_, current_block_, row->line_edit->text().toUtf8().toStdString());
            });
        });
    };
    text_field(name_, [](cfg_t& cfg, int b, const std::string& v) { cfg.resources.set_block_name(b, v); });
    text_field(symbol_index_,
               [](cfg_t& cfg, int b, const std::string& v) { cfg.resources.set_block_symbol_index_list(b, v); });
    text_field(subcarrier_index_,
               [](cfg_t& cfg, int b, const std::string& v) { cfg.resources.set_block_subcarrier_index_list(b, v); });
    // Numeric fields hand over the line edit's parsed value instead of its text.
    const auto value_field = [this](ui_line_widget_t* row, std::function<void(cfg_t&, int, double)> setter) {
        field_edits_->add(row->line_edit, [this, row, setter] {
            _edit([this, row, setter] { setter(*cfg_, current_block_, row->line_edit->get_value()); });
        });
    };
    value_field(boost_level_, [](cfg_t& cfg, int b, double v) { cfg.resources.set_block_boost_level(b, v); });
    value_field(rotation_, [](cfg_t& cfg, int b, double v) { cfg.resources.set_block_rotation_phase(b, v); });

    // QComboBox::activated fires only on a user's choice, so select_key filling the combos during
    // a refresh does not write back into the configuration.
    const auto choice = [this](ui_combo_widget_t* row, std::function<void(int)> on_index) {
        connect(row->combo_box, QOverload<int>::of(&QComboBox::activated), this,
                [this, on_index](int index) { _edit([on_index, index] { on_index(index); }); });
    };
    choice(enabled_, [this](int i) { cfg_->resources.set_block_enable(current_block_, key_at(switch_texts_, i)); });
    choice(dft_spread_, [this](int i) {
        cfg_->resources.set_block_dft_spread_enable(current_block_, key_at(switch_texts_, i));
    });
    choice(mapping_order_, [this](int i) {
        cfg_->resources.set_block_mapping_order(current_block_, key_at(mapping_order_texts_, i));
    });
    choice(block_type_,
           [this](int i) { cfg_->resources.set_block_type(current_block_, key_at(block_type_texts_, i)); });
    choice(data_mode_, [this](int i) {
        cfg_->resources.set_block_payload_type(current_block_, key_at(payload_type_texts_, i));
    });
    choice(modulation_, [this](int i) {
        cfg_->resources.set_block_modulation_type(current_block_, key_at(modulation_texts_, i));
    });
    // The payload goes through _on_payload_chosen because "User" opens an editor before anything
    // is written.
    choice(payload_, [this](int i) { _on_payload_chosen(key_at(bit_pattern_texts_, i)); });
    connect_dialog_field(this, iq_values_->line_edit, [this] { _open_iq_values(); });
}

// Every field edit runs here. It is ignored while a refresh is filling the fields or without a
// configuration. The refresh afterwards shows what the configuration kept, not what was typed.
void ui_ofdm_resource_mapping_widget_t::_edit(const std::function<void()>& edit)
{
    if (refreshing_ || !cfg_)
        return;
    edit();
    refresh_from_cfg();
}

void ui_ofdm_resource_mapping_widget_t::_on_payload_chosen(int key)
{
    // PN patterns are set directly; the refresh in _edit then shows them.
    if (key != k_user_bits) {
        cfg_->resources.set_block_bit_pattern_type(current_block_, key);
        return;
    }
    ui_dialog_custom_bit_pattern_editor_t editor(find_main_window());
    // The editor starts from the block's own bits only when the block already uses user bits;
    // otherwise it opens with its own default.
    if (cfg_->resources.get_block_bit_pattern_type(current_block_) == k_user_bits)
        editor.set_bit_pattern(cfg_->resources.get_block_payload_bit_data(current_block_));
    if (editor.exec() != QDialog::Accepted)
        return; // the refresh shows the block's pattern again
    const QString text = editor.get_bit_pattern();
    std::vector<std::uint8_t> bits;
    bits.reserve(std::size_t(text.size()));
    // Any character other than '0' counts as a set bit: "0102" gives 0,1,0,1.
    for (const QChar bit : text)
        bits.push_back(bit == QLatin1Char('0') ? 0 : 1);
    // Type and bits change only once the editor was accepted; a cancelled editor leaves the block
    // as it was.
    cfg_->resources.set_block_bit_pattern_type(current_block_, k_user_bits);
    cfg_->resources.set_block_payload_bit_data(current_block_, bits);
}

void ui_ofdm_resource_mapping_widget_t::_open_iq_values()
{
    // Without blocks there is no block for the dialog to edit.
    if (!cfg_ || refreshing_ || cfg_->resources.get_block_count() < 1)
        return;
    ui_ofdm_iq_values_dialog_t dialog(cfg_, current_block_, find_main_window());
    // The dialog works on the configuration and block it was given; the widget re-reads only when
    // it was accepted.
    if (dialog.exec() == QDialog::Accepted)
        refresh_from_cfg();
}

void ui_ofdm_resource_mapping_widget_t::set_cfg(cfg_t* cfg)
{
    cfg_ = cfg;
    refresh_from_cfg();
}

void ui_ofdm_resource_mapping_widget_t::showEvent(QShowEvent* event)
{
    // Refreshing on every show also emits the signal, so the pictures are asked for with what is
    // shown.
    refresh_from_cfg();
    QWidget::showEvent(event);
}

void ui_ofdm_resource_mapping_widget_t::refresh_from_cfg()
{
    // The flag keeps a refresh from starting inside another and tells the edit handlers to ignore
    // what the refresh itself sets.
    if (!cfg_ || refreshing_)
        return;
    refreshing_ = true;
    update_table();
    update_block_panel();
    // Called after the fields hold the configuration's values, so field_edits_ works from what is
    // now shown.
    field_edits_->remember_shown();
    refreshing_ = false;
    // Emitted after the flag is cleared, on every refresh: a tool bar action, a table click or a
    // field edit each ask for new pictures.
    emit sig_update_resource_mapping_view();
}

void ui_ofdm_resource_mapping_widget_t::update_table()
{
    const int count = cfg_->resources.get_block_count();
    // Remove and Copy need at least one block.
    remove_->setEnabled(count > 0);
    copy_->setEnabled(count > 0);
    model_->setRowCount(count);
    const int current = cfg_->resources.get_current_block_index();
    // An out-of-range current index falls back to block 1 and is written back when blocks exist:
    // with 3 blocks, an index of 0 or 5 becomes 1.
    if ((current < 1 && count > 0) || current > count) {
        current_block_ = 1;
        if (count > 0) // without blocks there is nothing to make current
            cfg_->resources.set_current_block_index(1);
    } else {
        current_block_ = current;
    }
    // With no blocks this index is invalid and no row is current.
    table_->setCurrentIndex(model_->index(current_block_ - 1, 0));
    // Up is possible from the second block on, Down up to the one before last.
    up_->setEnabled(current_block_ > 1);
    down_->setEnabled(current_block_ < count);
    for (int row = 0; row < count; ++row)
        _fill_row(row);
}

void ui_ofdm_resource_mapping_widget_t::_fill_row(int row)
{
    const int block = row + 1;
    const auto& res = cfg_->resources;
    // An IQ payload has no modulation to show, so that column reads "N/A".
    const bool iq_payload = res.get_block_payload_type(block) == dsq::custom_ofdm_mod::k_payload_iq_value;
    const QString texts[k_column_count] = {
        QString::number(block),
        QString::fromStdString(res.get_block_name(block)),
        switch_texts_.value(res.get_block_enable(block)),
        QString::fromStdString(res.get_block_symbol_index_list_string(block)),
        QString::fromStdString(res.get_block_subcarrier_index_list_string(block)),
        block_type_texts_.value(res.get_block_type(block)),
        QString::number(res.get_block_boost_level(block), 'f', 3),
        iq_payload ? QStringLiteral("N/A") : modulation_texts_.value(res.get_block_modulation_type(block)),
        payload_cell_text(block),
    };
    for (int column = 0; column < k_column_count; ++column) {
        QStandardItem* item = model_->item(row, column);
        // Rows added by setRowCount have no items yet; each cell gets one once, and later
        // refreshes only change its text.
        if (!item) {
            item = new QStandardItem;
            item->setTextAlignment(Qt::AlignCenter);
            model_->setItem(row, column, item);
        }
        item->setText(texts[column]);
    }
}

QString ui_ofdm_resource_mapping_widget_t::payload_cell_text(int block) const
{
    const auto& res = cfg_->resources;
    // Three cases: IQ values shortened to the table's limit, a PN pattern by its name, or user
    // bits as a count and the first bits.
    if (res.get_block_payload_type(block) == dsq::custom_ofdm_mod::k_payload_iq_value)
        return shortened_iq_values_text(block, k_table_text_limit);
    const int pattern = res.get_block_bit_pattern_type(block);
    if (pattern != k_user_bits)
        return bit_pattern_texts_.value(pattern);
    const std::vector<std::uint8_t>& bits = res.get_block_payload_bit_data(block);
    QString digits;
    // For 12 bits 101100111010 the cell reads "12 bits [1011001110...]".
    for (std::size_t n = 0; n < bits.size() && n < std::size_t(k_shown_bits); ++n)
        digits += bits[n] ? QLatin1Char('1') : QLatin1Char('0');
    if (bits.size() > std::size_t(k_shown_bits))
        digits += QStringLiteral("...");
    return QStringLiteral("%1 bits [%2]").arg(bits.size()).arg(digits);
}

QString ui_ofdm_resource_mapping_widget_t::get_block_iq_values_text(int block, int max_chars) const
{
    // The block may hold fewer values than it has cells.
    const dsq::lib_iq_data_arr_t& values = cfg_->resources.get_block_payload_iq_data(block);
    const std::size_t cells = cfg_->resources.get_block_resource_element_list(block).size();
    QString text;
    if (values.empty())
        return text;
    // The values repeat from the start when the cells outnumber them.
    for (std::size_t n = 0; n < cells && text.size() <= max_chars; ++n) {
        const auto& value = values[n % values.size()];
        append_number(text, value.real());
        append_number(text, value.imag());
    }
    return text;
}

QString ui_ofdm_resource_mapping_widget_t::shortened_iq_values_text(int block, int limit) const
{
    const QString text = get_block_iq_values_text(block, limit);
    // Text of exactly the limit's length is shown whole.
    if (text.size() <= limit)
        return text;
    // Every cell writes two numbers.
    const std::size_t numbers = 2 * cfg_->resources.get_block_resource_element_list(block).size();
    // With a limit of 13, "0.71,0.71,-0.71,0.71" becomes "0.71,0.71,-0....[8 number Array]".
    return text.left(limit) + QStringLiteral("...[%1 number Array]").arg(numbers);
}

void ui_ofdm_resource_mapping_widget_t::update_block_panel()
{
    // Without blocks the panel is hidden and not filled, since the current index names no block.
    panel_->setVisible(cfg_->resources.get_block_count() > 0);
    if (cfg_->resources.get_block_count() < 1)
        return;
    panel_->set_node_title(0, QStringLiteral("Resource Block %1").arg(current_block_));
    _fill_panel_values();
    const int type = cfg_->resources.get_block_type(current_block_);
    const bool bits =
        cfg_->resources.get_block_payload_type(current_block_) == dsq::custom_ofdm_mod::k_payload_bit_pattern;
    // Only pilot blocks offer a choice of data mode.
    data_mode_->setEnabled(type == dsq::custom_ofdm_mod::k_block_pilot);
    // A bit payload shows modulation, rotation and pattern; an IQ payload shows its values
    // instead.
    for (QWidget* row : std::initializer_list<QWidget*>{modulation_, rotation_, payload_})
        row->setVisible(bits);
    iq_values_->setVisible(!bits);
}

void ui_ofdm_resource_mapping_widget_t::_fill_panel_values()
{
    const auto& res = cfg_->resources;
    const int b = current_block_;
    name_->line_edit->set_display_text(QString::fromStdString(res.get_block_name(b)), true);
    select_key(enabled_, switch_texts_, res.get_block_enable(b));
    symbol_index_->line_edit->set_display_text(QString::fromStdString(res.get_block_symbol_index_list_string(b)), true);
    subcarrier_index_->line_edit->set_display_text(
        QString::fromStdString(res.get_block_subcarrier_index_list_string(b)), true);
    select_key(mapping_order_, mapping_order_texts_, res.get_block_mapping_order(b));
    select_key(block_type_, block_type_texts_, res.get_block_type(b));
    boost_level_->line_edit->set_value(res.get_block_boost_level(b), 3, QString());
    select_key(dft_spread_, switch_texts_, res.get_block_dft_spread_enable(b));
    select_key(data_mode_, payload_type_texts_, res.get_block_payload_type(b));
    select_key(payload_, bit_pattern_texts_, res.get_block_bit_pattern_type(b));
    select_key(modulation_, modulation_texts_, res.get_block_modulation_type(b));
    rotation_->line_edit->set_value(res.get_block_rotation_phase(b), 0, QStringLiteral(" °"));
    iq_values_->line_edit->set_display_text(shortened_iq_values_text(b, k_panel_text_limit), false);
    // Back at the start, so the field shows the beginning of the shortened values.
    iq_values_->line_edit->setCursorPosition(0);
}
