/*
 * Builds the Data Source panel and keeps it a view of the engine. Each edit calls one engine
 * setter, and update_ui reloads every field from the engine whenever the engine emits
 * sig_update_ui. The source list's position equals the engine's source code. Codes 5 and 6 first
 * ask for bits, from a file or from the bit pattern editor, and store them before switching the
 * source. A cancelled or refused choice calls update_ui, so the list shows the engine's source
 * again. cfg is read on every call, so after set_cfg every setter reaches the new engine.
 */
#include "ui_data_source_box.h"

#include "panel_form.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "gui_helpers.h"
#include "message_box.h"
#include "ui_combo_box.h"
#include "ui_dialog_custom_bit_pattern_editor.h"
#include "ui_double_spin_box.h"
#include "ui_label.h"
#include "ui_spin_box.h"

#include <QtCore/QDir>
#include <QtGui/QIcon>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedLayout>

#include <string>

namespace {

constexpr int k_source_count = 7;

// The engine reads every character other than '0' as a one: a file's final line feed is not a bit.
std::string engine_bits(QString pattern)
{
    // Only one trailing line feed is dropped: "1010\n" gives "1010".
    if (pattern.endsWith(QLatin1Char('\n')))
        pattern.chop(1);
    return pattern.toUtf8().toStdString();
}

} // namespace

ui_data_source_box_t::ui_data_source_box_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : ui_group_box_t(QStringLiteral(":/image/data_source.svg"), tr("Data Source"), parent), cfg(cfg_)
{
    const QString texts[k_source_count] = {tr("PN7"),  tr("PN9"),       tr("PN15"),
                                           tr("PN23"), tr("PN31"),      tr("User File"),
                                           tr("Custom Bit Pattern")};
    source_list = narrow_field(new ui_combo_box_t(this));
    // Each item's data is its code, so update_ui can select by index and the activated handler
    // reads the code back.
    for (int code = 0; code < k_source_count; ++code)
        source_list->addItem(QIcon(), texts[code], code);
    symbol_length_field = narrow_field(new ui_spin_box_t(this));
    symbol_rate_field = new ui_double_spin_box_t(this);
    symbol_rate_field->setDecimals(0);
    narrow_field(symbol_rate_field);
    bits_label = new ui_label_t(this);
    bits_label->setObjectName(QStringLiteral("BitsPerSymbolValue"));
    _init_layout();
    connect_editors();
}

ui_data_source_box_t::~ui_data_source_box_t() = default;

void ui_data_source_box_t::_init_layout()
{
    QFormLayout* form = new_panel_form();
    form->addRow(new ui_label_t(tr("Data Setup:"), this), source_list);
    form->addRow(new ui_label_t(tr("Symbol Length:"), this), symbol_length_field);
    form->addRow(new ui_label_t(tr("Symbol Rate:"), this), symbol_rate_field);
    form->addRow(new ui_label_t(tr("Bits per Symbol:"), this), bits_label);

    body_stack = install_panel_form(body, form, true);
    form_page = body_stack->widget(k_page_form);
}

void ui_data_source_box_t::connect_editors()
{
    _connect_engine();
    // activated fires only on a user's choice, not on update_ui's setCurrentIndex, so a redraw
    // never starts a source change.
    connect(source_list, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { select_data_source(source_list->itemData(index).toInt()); });
    auto apply_length = [this] { cfg->get_engine()->set_symbol_length(dsq::uint32(symbol_length_field->value())); };
    // Both arrow steps and finished typing push the length; the spin box keeps it within the
    // engine's bounds set in update_ui.
    connect(symbol_length_field, &ui_spin_box_t::sig_stepped, this, apply_length);
    connect(symbol_length_field, &QAbstractSpinBox::editingFinished, this, apply_length);
    // Truncated to a whole number of symbols per second.
    auto apply_rate = [this] { cfg->get_engine()->set_symbol_rate(std::uint64_t(symbol_rate_field->value())); };
    connect(symbol_rate_field, &ui_double_spin_box_t::sig_stepped, this, apply_rate);
    connect(symbol_rate_field, &QAbstractSpinBox::editingFinished, this, apply_rate);
}

void ui_data_source_box_t::_connect_engine()
{
    // UniqueConnection keeps repeated calls, as from set_cfg with the same engine, from connecting
    // update_ui twice.
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_ui, this, &ui_data_source_box_t::update_ui,
            Qt::UniqueConnection);
}

void ui_data_source_box_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    _connect_engine();
    update_ui();
}

void ui_data_source_box_t::update_ui()
{
    const dsq::custom_iq_t* engine = cfg->get_engine();
    source_list->setCurrentIndex(engine->get_data_source_type());

    const auto length_range = engine->get_symbol_length_range();
    // The range is set before the value because setValue clamps to whatever range is already in
    // place.
    symbol_length_field->setRange(int(length_range.first), int(length_range.second));
    symbol_length_field->setValue(int(engine->get_symbol_length()));
    symbol_length_field->setToolTip(QStringLiteral("%1 ~ %2").arg(length_range.first).arg(length_range.second));

    const auto rate_range = engine->get_symbol_rate_range();
    symbol_rate_field->setRange(double(rate_range.first), double(rate_range.second));
    symbol_rate_field->setValue(double(engine->get_symbol_rate()));
    // The text reads "250 ~ 8e+09/Oversampling": 8e9 in 'e' format with no decimals.
    symbol_rate_field->setToolTip(QStringLiteral("250 ~ %1/Oversampling").arg(8e9, 0, 'e', 0));

    bits_label->set_text(QStringLiteral("  %1").arg(engine->get_bits_per_symbol()));

    const int family = engine->get_modulation_type();
    const bool no_symbols = family == dsq::custom_iq_t::k_mode_multitone || family == dsq::custom_iq_t::k_mode_lfm;
    // Multitone and LFM carry no symbols, so the empty page hides every field.
    body_stack->setCurrentIndex(no_symbols ? k_page_empty : k_page_form);
}

void ui_data_source_box_t::select_data_source(int code)
{
    // Codes 5 and 6 need bits first, and 0 to 4 switch at once. Any other code only redraws, which
    // puts the list back on the engine's source.
    if (code == k_source_user_file)
        _select_user_file();
    else if (code == k_source_bit_pattern)
        _select_bit_pattern();
    else if (code >= 0 && code < k_source_count)
        cfg->get_engine()->set_data_source_type(code);
    else
        update_ui();
}

void ui_data_source_box_t::_select_user_file()
{
    const QString path = get_open_file_name(find_main_window(), tr("Data Setup User File"), QString(),
                                            tr("Text Files (*.txt);;All Files (*.*)"));
    // An empty path means the dialog was cancelled; update_ui undoes the list's change.
    if (path.isEmpty()) {
        update_ui();
        return;
    }
    QByteArray bytes;
    QString pattern;
    // When the read fails, pattern stays empty and the empty-bits check below reports it.
    const bool readable = read_capped_file(path, k_bit_pattern_max_bytes, bytes);
    if (readable && !bit_pattern_from_bytes(bytes, pattern)) {
        update_ui(); // a text other than bits is refused without a word
        return;
    }
    const std::string bits = engine_bits(pattern);
    // An unreadable, oversized or empty file holds no bits: say so rather than clear the engine's.
    if (bits.empty()) {
        update_ui();
        show_message_box(nullptr, QMessageBox::Warning, tr("Error"),
                         tr("Cannot read bits from the file '%1'.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    dsq::custom_iq_t* engine = cfg->get_engine();
    // Bits are stored before the source type, so when the source changes the engine already holds
    // the file's bits.
    engine->set_custom_bits(bits);
    engine->set_data_source_type(k_source_user_file);
}

void ui_data_source_box_t::_select_bit_pattern()
{
    ui_dialog_custom_bit_pattern_editor_t editor(find_main_window());
    // The editor opens on the engine's current bits.
    editor.set_bit_pattern(QString::fromStdString(cfg->get_engine()->get_custom_bits()));
    if (editor.exec() != QDialog::Accepted) {
        update_ui();
        return;
    }
    dsq::custom_iq_t* engine = cfg->get_engine();
    // The accepted pattern loses one trailing line feed, as a file's does.
    engine->set_custom_bits(engine_bits(editor.get_bit_pattern()));
    engine->set_data_source_type(k_source_bit_pattern);
}
