/*
 * Edits the multitone parameters of the engine behind cfg in a form whose rows change with the
 * mode and the notch setting. update_ui fills every field from the engine and then rebuilds the
 * form through _show_rows. Each edit sends its value to one engine setter when editing finishes.
 * The view listens to the engine's sig_update_ui, which the constructor connects and set_cfg
 * connects again before it refreshes at once.
 */
#include "ui_multitone_info_view.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_label.h"
#include "ui_line_edit.h"
#include "ui_spin_box.h"

#include <QtWidgets/QFormLayout>

namespace {

ui_line_edit_t* make_value_edit(QWidget* parent, const QString& tooltip)
{
    auto* edit = new ui_line_edit_t(parent);
    edit->set_value_type(line_value_number);
    edit->setMinimumWidth(0);
    edit->setMaximumWidth(200);
    edit->setToolTip(tooltip);
    return edit;
}

} // namespace

ui_multitone_info_view_t::ui_multitone_info_view_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : QFrame(parent), cfg(cfg_)
{
    sample_rate_label = new ui_label_t(tr("Sample Rate:"), this);
    freq_spacing_label = new ui_label_t(tr("Freq Spacing:"), this);
    start_freq_label = new ui_label_t(tr("Start Freq:"), this);
    stop_freq_label = new ui_label_t(tr("Stop Freq:"), this);
    tone_number_label = new ui_label_t(tr("Tone Number:"), this);
    notch_start_label = new ui_label_t(tr("Notch Start:"), this);
    notch_stop_label = new ui_label_t(tr("Notch Stop:"), this);
    sample_rate_edit = make_value_edit(this, QString());
    // The tooltips state the accepted ranges; update_ui fills the sample-rate tooltip from the
    // engine's range.
    freq_spacing_edit = make_value_edit(this, QStringLiteral("0 ~ Sample Rate/1.28"));
    start_freq_edit = make_value_edit(this, QStringLiteral("0 ~ Stop Freq"));
    stop_freq_edit = make_value_edit(this, QStringLiteral("0 ~ Sample Rate/2.56"));
    notch_start_edit = make_value_edit(this, QStringLiteral("0 ~ Notch Stop"));
    notch_stop_edit = make_value_edit(this, QStringLiteral("0 ~ Sample Rate/2"));
    tone_number_box = new ui_spin_box_t(this);
    tone_number_box->setMinimumWidth(0);
    tone_number_box->setMaximumWidth(200);
    form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);
    // The form starts in low pass mode with the notch rows shown, until the first update_ui
    // replaces them.
    _show_rows(false, true);

    // Reads cfg on each call, so the handlers follow set_cfg.
    auto engine = [this] { return cfg->get_engine(); };
    // The frequency edits show MHz, so their values are scaled to Hz: 2.5 in the edit sends
    // 2500000.
    connect(sample_rate_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_multitone_sample_rate(sample_rate_edit->get_value() * 1e6); });
    connect(freq_spacing_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_multitone_freq_spacing(freq_spacing_edit->get_value() * 1e6); });
    connect(start_freq_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_multitone_start_freq(start_freq_edit->get_value() * 1e6); });
    connect(stop_freq_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_multitone_stop_freq(stop_freq_edit->get_value() * 1e6); });
    auto set_tones = [=] { engine()->set_multitone_number(dsq::uint32(tone_number_box->value())); };
    // Both the step arrows (sig_stepped) and typed edits commit the tone count.
    connect(tone_number_box, &ui_spin_box_t::sig_stepped, this, set_tones);
    connect(tone_number_box, &QAbstractSpinBox::editingFinished, this, set_tones);
    // The notch edges are shown and sent in Hz, with no scaling.
    connect(notch_start_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_multitone_notch_start_freq(notch_start_edit->get_value()); });
    connect(notch_stop_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_multitone_notch_stop_freq(notch_stop_edit->get_value()); });
    _connect_engine();
}

void ui_multitone_info_view_t::_connect_engine()
{
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_ui, this, &ui_multitone_info_view_t::update_ui,
            Qt::UniqueConnection);
}

void ui_multitone_info_view_t::set_cfg(dsq::cfg_custom_iq_t* cfg_)
{
    cfg = cfg_;
    _connect_engine();
    update_ui();
}

void ui_multitone_info_view_t::update_ui()
{
    const dsq::custom_iq_t* engine = cfg->get_engine();
    const QString mhz = QStringLiteral(" MHz");
    sample_rate_edit->set_value(engine->get_multitone_sample_rate() / 1e6, 6, mhz);
    const auto rate = engine->get_multitone_sample_rate_range();
    sample_rate_edit->setToolTip(QStringLiteral("%1 ~ %2 MHz").arg(rate.first / 1e6).arg(rate.second / 1e6));
    freq_spacing_edit->set_value(engine->get_multitone_freq_spacing() / 1e6, 6, mhz);
    start_freq_edit->set_value(engine->get_multitone_start_freq() / 1e6, 6, mhz);
    stop_freq_edit->set_value(engine->get_multitone_stop_freq() / 1e6, 6, mhz);
    const auto tones = engine->get_multitone_number_range();
    // The range is set before the value so that a value outside the old range is not clamped.
    tone_number_box->setRange(int(tones.first), int(tones.second));
    tone_number_box->setValue(int(engine->get_multitone_number()));
    tone_number_box->setToolTip(QStringLiteral("%1 ~ %2").arg(tones.first).arg(tones.second));
    const bool notch = engine->get_multitone_notch_enable();
    // With the notch off, its edits keep their last text and _show_rows hides them.
    if (notch) {
        notch_start_edit->set_value(engine->get_multitone_notch_start_freq(), 6, QStringLiteral(" Hz"));
        notch_stop_edit->set_value(engine->get_multitone_notch_stop_freq(), 6, QStringLiteral(" Hz"));
    }
    _show_rows(engine->get_multitone_mode(), notch);
}

void ui_multitone_info_view_t::_show_rows(bool band_mode, bool notch)
{
    // takeRow removes rows from the layout without deleting their widgets, so every label and
    // field can be added again below.
    while (form->rowCount() > 0)
        form->takeRow(0);
    struct row_t {
        QWidget* label;
        QWidget* field;
        bool shown;
    };
    // Rows keep a fixed order: low pass mode shows the spacing row, and band mode shows the start
    // and stop rows. Example: band mode with the notch off gives Sample Rate, Start Freq, Stop
    // Freq, Tone Number.
    const row_t rows[] = {{sample_rate_label, sample_rate_edit, true},
                          {freq_spacing_label, freq_spacing_edit, !band_mode},
                          {start_freq_label, start_freq_edit, band_mode},
                          {stop_freq_label, stop_freq_edit, band_mode},
                          {tone_number_label, tone_number_box, true},
                          {notch_start_label, notch_start_edit, notch},
                          {notch_stop_label, notch_stop_edit, notch}};
    for (const row_t& row : rows) {
        if (row.shown)
            form->addRow(row.label, row.field);
        // Widgets taken out of the layout remain children of the view, so unshown ones must be
        // hidden or they would still be drawn.
        row.label->setVisible(row.shown);
        row.field->setVisible(row.shown);
    }
}
