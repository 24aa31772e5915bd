/*
 * Builds the Basic panel's five fields, lays them out in a panel form and wires them to the engine
 * held by the configuration. Each editable field calls one engine setter and then update_ui, which
 * reads every shown value back from the engine. The fields therefore show what the engine kept,
 * not what was typed. The constructor needs its order: the controls must exist before _init_layout
 * places them and before connect_editors wires them.
 */
#include "ui_basic_box.h"

#include "panel_form.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_combo_box.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedLayout>

namespace {

// Gives the field its object name for findChild, then applies the shared width limits. It returns
// the same pointer, so a field can be created and set up in one expression.
template <class field_t>
field_t* narrow(field_t* field, const char* name)
{
    field->setObjectName(name);
    return narrow_field(field);
}

} // namespace

ui_basic_box_t::ui_basic_box_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : ui_group_box_t(QStringLiteral(":/image/source.svg"), ui_group_box_t::tr("Basic"), parent), cfg(cfg_)
{
    // A QMap orders its keys, so false ("Off") comes before true ("On"). _init_controls adds the
    // items in that order, and _on_mirror_activated maps an index back through keys() in the same
    // order: index 0 is false, 1 is true.
    mirror_texts.insert(true, ui_group_box_t::tr("On"));
    mirror_texts.insert(false, ui_group_box_t::tr("Off"));
    _init_controls();
    _init_layout();
    connect_editors();
}

ui_basic_box_t::~ui_basic_box_t()
{
    // A field that has the focus loses it while Qt destroys it, which finishes its edit; by then
    // this panel's own members are gone.
    for (QObject* field : {static_cast<QObject*>(name_field), static_cast<QObject*>(frames_field),
                           static_cast<QObject*>(mirror_list)})
        field->disconnect(this);
}

void ui_basic_box_t::_init_controls()
{
    name_field = narrow(new ui_line_edit_t(this), "WaveformNameEdit");
    frames_field = narrow(new ui_spin_box_t(this), "FrameNumberSpin");
    sample_count_field = narrow(new ui_line_edit_t(this), "TotalSamplePointsEdit");
    // The sample count and length come from the engine, so these two fields are disabled and only
    // display them.
    sample_count_field->setEnabled(false);
    length_field = narrow(new ui_line_edit_t(this), "WaveformLengthEdit");
    length_field->setEnabled(false);
    length_field->set_value_type(line_value_time);
    mirror_list = narrow(new ui_combo_box_t(this), "MirrorSpectrumList");
    mirror_list->addItems(mirror_texts.values());
}

void ui_basic_box_t::_init_layout()
{
    QFormLayout* form = new_panel_form();
    form->addRow(new ui_label_t("Waveform Name"), name_field);
    form->addRow(new ui_label_t("Number of Frames"), frames_field);
    form->addRow(new ui_label_t("Total Sample Points"), sample_count_field);
    form->addRow(new ui_label_t("Waveform Length"), length_field);
    form->addRow(new ui_label_t("Mirror Spectrum"), mirror_list);

    // With false there is no empty page, so the stack holds just the form page, which
    // form_container points to.
    body_stack = install_panel_form(body, form, false);
    form_container = body_stack->widget(k_panel_page_form);
    // A click on the panel's background takes the focus from a field, which applies its edit.
    body->setFocusPolicy(Qt::StrongFocus);
}

void ui_basic_box_t::connect_editors()
{
    _connect_engine();
    connect(name_field, &QLineEdit::editingFinished, this, &ui_basic_box_t::_on_name_edited);
    // Steps reach the engine only when editing finishes (Enter or the focus leaving).
    connect(frames_field, &QAbstractSpinBox::editingFinished, this, &ui_basic_box_t::_on_frames_edited);
    // activated fires only on a user's choice, not on the setCurrentText call in update_ui, so a
    // refresh does not call the setter again.
    connect(mirror_list, QOverload<int>::of(&QComboBox::activated), this, &ui_basic_box_t::_on_mirror_activated);
}

void ui_basic_box_t::_connect_engine()
{
    // UniqueConnection lets set_cfg call this again for the same engine without update_ui running
    // twice per signal.
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_ui, this, &ui_basic_box_t::update_ui,
            Qt::UniqueConnection);
}

void ui_basic_box_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    _connect_engine();
    // Refreshes at once instead of waiting for the new engine to emit sig_update_ui.
    update_ui();
}

void ui_basic_box_t::update_ui()
{
    const dsq::custom_iq_t& engine = *cfg->get_engine();
    name_field->set_display_text(QString::fromStdString(engine.get_waveform_name()), true);
    const auto frame_range = engine.get_waveform_frame_number_range();
    // The minimum is set before the value because a spin box clamps setValue to its current range.
    frames_field->setMinimum(1);
    frames_field->setValue(int(engine.get_waveform_frame_number()));
    // The engine's range is shown as text, for example "1 ~ 100".
    frames_field->setToolTip(QString("%1 ~ %2").arg(frame_range.first).arg(frame_range.second));
    sample_count_field->set_display_text(QString::number(engine.get_total_sample_points()), true);
    length_field->set_value(engine.get_waveform_length(), 6, QString());
    // Selects the item whose text belongs to the engine's flag.
    mirror_list->setCurrentText(mirror_texts.value(engine.get_mirror_spectrum_enable()));
}

void ui_basic_box_t::_on_name_edited()
{
    // The name is passed as UTF-8 bytes, and update_ui then shows the name the engine actually
    // kept.
    cfg->get_engine()->set_waveform_name(name_field->text().toUtf8().toStdString());
    update_ui();
}

void ui_basic_box_t::_on_frames_edited()
{
    cfg->get_engine()->set_waveform_frame_number(dsq::uint32(frames_field->value()));
    update_ui();
}

void ui_basic_box_t::_on_mirror_activated(int index)
{
    // An index outside the keys, such as -1, is ignored, so no setter runs.
    const QList<bool> keys = mirror_texts.keys();
    if (index < 0 || index >= keys.size())
        return;
    cfg->get_engine()->set_mirror_spectrum_enable(keys[index]);
    update_ui();
}
