// Typed values that the engine refuses: after Return each field shows the value the engine kept,
// so what is on screen is what a saved state file holds.
#include "gui_test_support.h"
#include "ui_filter_box.h"
#include "ui_lfm_info_view.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "ui_line_edit.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <map>
#include <string>

namespace {

using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;

struct refused_case_t {
    const char* field;
    const char* typed;
};

// Types the text into the field as a user does and finishes it with Return.
void type_and_return(ui_line_edit_t* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(value_fields, refused_text_is_replaced_by_the_value_kept)
{
    cfg_custom_iq_t cfg;
    custom_iq_t* engine = cfg.get_engine();
    cfg.preset();
    engine->set_modulation_type(custom_iq_t::k_mode_lfm);
    engine->set_lfm_mode(false);
    ui_filter_box_t filter(&cfg, nullptr);
    ui_lfm_info_view_t lfm(&cfg, nullptr);
    filter.set_cfg(&cfg);
    lfm.set_cfg(&cfg);
    filter.show();
    lfm.show();
    QApplication::processEvents();

    struct field_t {
        ui_line_edit_t* edit;
        std::function<double()> stored;
    };
    const std::map<std::string, field_t> fields = {
        {"Filter Alpha", {filter.alpha_field, [=] { return engine->get_filter_alpha(); }}},
        {"Sample Rate", {lfm.sample_rate_edit, [=] { return engine->get_lfm_sample_rate(); }}},
        {"Sweep Time", {lfm.sweep_time_edit, [=] { return engine->get_lfm_sweep_time(); }}},
        {"Bandwidth", {lfm.band_width_edit, [=] { return engine->get_lfm_band_width(); }}},
        {"Freq Offset", {lfm.freq_offset_edit, [=] { return engine->get_lfm_freq_offset(); }}},
    };
    const refused_case_t cases[] = {
        {"Filter Alpha", "abc"},  {"Filter Alpha", "1e999"}, {"Sample Rate", "1e999"},
        {"Sweep Time", "1e999"},  {"Bandwidth", "1e999"},    {"Freq Offset", "1e999"},
        {"Freq Offset", "-1e999"}, {"Sample Rate", "abc"},
    };
    for (const refused_case_t& c : cases) {
        const field_t& f = fields.at(c.field);
        const QString shown_before = f.edit->text();
        const double stored_before = f.stored();
        type_and_return(f.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.stored(), stored_before) << c.field << " " << c.typed;
        EXPECT_EQ(f.edit->text(), shown_before) << c.field << " " << c.typed;
    }
    // An accepted value still shows as the engine stored it.
    type_and_return(filter.alpha_field, "0.25");
    EXPECT_DOUBLE_EQ(engine->get_filter_alpha(), 0.25);
    EXPECT_EQ(filter.alpha_field->text(), "0.25");
}

} // namespace
