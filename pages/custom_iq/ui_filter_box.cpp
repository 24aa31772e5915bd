/*
 * Builds the Filter panel and mirrors the engine's filter settings. Each field calls one engine
 * setter. When the engine emits sig_update_ui, update_ui reloads the type, the alpha or BT, the
 * length and the oversampling, together with the engine's ranges. The alpha and length rows appear
 * only when the engine enables them. For the Multitone and LFM families the whole form gives way
 * to an empty page. The setters fetch the engine through cfg on every call, so set_cfg redirects
 * them.
 */
#include "ui_filter_box.h"

#include "panel_form.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/plib_func.h"
#include "ui_combo_box.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <QtGui/QIcon>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedLayout>

using dsq::common_lib::plib_func_t;
using dsq::custom_iq_t;

namespace {

// Real bounds in the default 'g' format, whole ones as decimal integers.
QString range_tip(double low, double high)
{
    // Example: bounds 0.2 and 1 give "0.2 ~ 1".
    return QStringLiteral("%1 ~ %2").arg(low).arg(high);
}

QString range_tip(dsq::uint32 low, dsq::uint32 high)
{
    // Integer bounds print plainly, as in "1 ~ 512".
    return QStringLiteral("%1 ~ %2").arg(low).arg(high);
}

} // namespace

ui_filter_box_t::ui_filter_box_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : ui_group_box_t(QStringLiteral(":/image/filter.svg"), tr("Filter"), parent), cfg(cfg_)
{
    _init_controls();
    _init_layout();
    connect_editors();
}

ui_filter_box_t::~ui_filter_box_t() = default;

void ui_filter_box_t::_init_controls()
{
    // List order, not code order.
    const int codes[] = {custom_iq_t::k_filter_none, custom_iq_t::k_filter_gaussian, custom_iq_t::k_filter_raised_cosine,
                         custom_iq_t::k_filter_root_cosine, custom_iq_t::k_filter_half_sine};
    type_list = narrow_field(new ui_combo_box_t(this));
    for (int code : codes)
        type_list->addItem(QIcon(), QString::fromStdString(plib_func_t::get_filter_type_name(code)), code);

    alpha_label = new ui_label_t(tr("Filter Alpha:"), this);
    length_label = new ui_label_t(tr("Filter Length:"), this);
    alpha_field = narrow_field(new ui_line_edit_t(this));
    alpha_field->set_value_type(line_value_number);
    alpha_field->setToolTip(QStringLiteral("0 ~ 1"));
    length_field = narrow_field(new ui_spin_box_t(this));
    // These are starting ranges; update_ui replaces them and their tooltips with the engine's.
    length_field->setRange(1, 512);
    oversampling_field = narrow_field(new ui_spin_box_t(this));
    oversampling_field->setRange(2, 32);
    oversampling_field->setSingleStep(2);
    oversampling_field->setToolTip(QStringLiteral("2 ~ 32"));
}

void ui_filter_box_t::_init_layout()
{
    form = new_panel_form();
    form->addRow(new ui_label_t(tr("Filter Type:"), this), type_list);
    form->addRow(alpha_label, alpha_field);
    form->addRow(length_label, length_field);
    form->addRow(new ui_label_t(tr("Oversampling:"), this), oversampling_field);

    body_stack = install_panel_form(body, form, true);
}

void ui_filter_box_t::connect_editors()
{
    _connect_engine();
    auto engine = [this] { return cfg->get_engine(); };
    // activated fires only on a user's choice, so update_ui's setCurrentText sends nothing back to
    // the engine.
    connect(type_list, QOverload<int>::of(&QComboBox::activated), this,
            [=](int index) { engine()->set_filter_type(type_list->itemData(index).toInt()); });
    // Alpha is pushed only when editing ends, since a line edit has no step arrows.
    connect(alpha_field, &QLineEdit::editingFinished, this, [=] { engine()->set_filter_alpha(alpha_field->get_value()); });
    auto apply_length = [=] { engine()->set_filter_length(dsq::uint32(length_field->value())); };
    connect(length_field, &QAbstractSpinBox::editingFinished, this, apply_length);
    connect(length_field, &ui_spin_box_t::sig_stepped, this, apply_length);
    auto apply_oversampling = [=] { engine()->set_oversampling(dsq::uint32(oversampling_field->value())); };
    connect(oversampling_field, &QAbstractSpinBox::editingFinished, this, apply_oversampling);
    connect(oversampling_field, &ui_spin_box_t::sig_stepped, this, apply_oversampling);
}

void ui_filter_box_t::_connect_engine()
{
    // UniqueConnection keeps repeated calls, as from set_cfg with the same engine, from connecting
    // update_ui twice.
    connect(cfg->get_engine(), &custom_iq_t::sig_update_ui, this, &ui_filter_box_t::update_ui, Qt::UniqueConnection);
}

void ui_filter_box_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    _connect_engine();
    update_ui();
}

void ui_filter_box_t::update_ui()
{
    const custom_iq_t* engine = cfg->get_engine();
    const int type = engine->get_filter_type();
    type_list->setCurrentText(QString::fromStdString(plib_func_t::get_filter_type_name(type)));
    // The Gaussian filter names its parameter BT; the field and its setter stay the same.
    alpha_label->set_text(type == custom_iq_t::k_filter_gaussian ? tr("Filter BT:") : tr("Filter Alpha:"));

    const bool alpha_shown = engine->is_filter_alpha_enabled();
    alpha_label->setVisible(alpha_shown);
    alpha_field->setVisible(alpha_shown);
    const auto alpha_range = engine->get_filter_alpha_range();
    alpha_field->set_value(engine->get_filter_alpha(), 6, QString());
    alpha_field->setToolTip(range_tip(alpha_range.first, alpha_range.second));

    const bool length_shown = engine->is_filter_length_enabled();
    length_label->setVisible(length_shown);
    length_field->setVisible(length_shown);
    const auto length_range = engine->get_filter_length_range();
    // The range is set before the value because setValue clamps to whatever range is already in
    // place.
    length_field->setRange(int(length_range.first), int(length_range.second));
    length_field->setValue(int(engine->get_filter_length()));
    length_field->setToolTip(range_tip(length_range.first, length_range.second));

    const auto ratio_range = engine->get_oversampling_range();
    oversampling_field->setRange(int(ratio_range.first), int(ratio_range.second));
    oversampling_field->setValue(int(engine->get_oversampling()));
    oversampling_field->setToolTip(range_tip(ratio_range.first, ratio_range.second));

    const int family = engine->get_modulation_type();
    const bool no_shaping = family == custom_iq_t::k_mode_multitone || family == custom_iq_t::k_mode_lfm;
    // No pulse shaping applies to Multitone or LFM, so the empty page hides every field.
    body_stack->setCurrentIndex(no_shaping ? k_page_empty : k_page_form);
}
