#pragma once
// What the IEEE 802.15.4 and G.9959 setup trees (packet and waveform) add to a configuration tree:
// value rows whose finished edit calls the setter only when the user changed what the last refresh
// showed (tabbing through a field keeps a recalled fractional or rounded value), and the tree
// re-reads every row either way.
#include "iot_page_conversions.h"
#include "iot_shown_values.h"

#include "gui/widgets/ui_cfg_setup_tree.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>

template <class cfg_type>
class ui_iot_packet_setup_tree_t : public ui_cfg_setup_tree_t<cfg_type> {
public:
    using cfg_t = cfg_type;

protected:
    ui_iot_packet_setup_tree_t(cfg_t* cfg, QWidget* parent) : ui_cfg_setup_tree_t<cfg_type>(cfg, parent) {}

    using refresh_scope_t = typename ui_cfg_setup_tree_t<cfg_type>::refresh_scope_t;

    void add_rows(const QString& node, std::initializer_list<QWidget*> rows)
    {
        for (QWidget* row : rows)
            this->add_item(node, row);
    }

    // A row that only shows what the configuration derives: disabled as a whole, so a long text
    // is cut on screen and kept whole in the tooltip.
    static ui_line_widget_t* derived_row(const QString& label)
    {
        auto* row = new ui_line_widget_t(label);
        row->setEnabled(false);
        return row;
    }

    static ui_spin_widget_t* spin_row(const QString& label, const QString& suffix = QString())
    {
        auto* row = new ui_spin_widget_t(label);
        row->spin_box->setSuffix(suffix);
        return row;
    }

    // The spin box's value on editingFinished, when it differs from the one shown.
    void connect_edited_spin(QSpinBox* box, const std::function<void(int)>& setter)
    {
        QObject::connect(box, &QAbstractSpinBox::editingFinished, this, [this, box, setter] {
            this->apply_edit([box, setter] {
                if (iot_page::spin_edited(box))
                    setter(box->value());
            });
        });
    }

    // An unsigned count: a negative entry reaches the setter above every bound.
    template <class count_t>
    void connect_edited_count(QSpinBox* box, const std::function<void(count_t)>& setter)
    {
        connect_edited_spin(box, [setter](int value) { setter(iot_page::unsigned_entry<count_t>(value)); });
    }

    // The field on editingFinished, when its text differs from the one shown.
    void connect_edited_text(ui_line_edit_t* edit, const std::function<void(ui_line_edit_t*)>& setter)
    {
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, setter] {
            this->apply_edit([edit, setter] {
                if (iot_page::text_edited(edit))
                    setter(edit);
            });
        });
    }

    // The typed number (ui_line_edit_t::get_value), when the text differs from the one shown; a
    // text without a number or a non-finite one ("nan", an overflow) stores nothing.
    void connect_edited_number(ui_line_edit_t* edit, const std::function<void(double)>& setter)
    {
        connect_edited_text(edit, [setter](ui_line_edit_t* e) {
            const double value = e->get_value();
            if (std::isfinite(value))
                setter(value);
        });
    }

    // An idle interval typed as a time: whole microseconds to the setter.
    void connect_idle_interval(ui_line_edit_t* edit, const std::function<void(std::uint32_t)>& setter)
    {
        connect_edited_text(edit, [setter](ui_line_edit_t* e) { setter(iot_page::seconds_to_us(e->get_value())); });
    }
};
