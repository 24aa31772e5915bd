#pragma once
// What the IEEE 802.15.4 and G.9959 packet setup trees share beyond ui_cfg_setup_tree_t: value
// rows whose finished edit reaches the setter only when the user changed what the last refresh
// showed (iot_shown_values.h), so passing through a field never cuts a recalled value to its shown
// digits. The tree still refreshes after every finished edit.
#include "iot_shown_values.h"

#include "gui/widgets/ui_cfg_setup_tree.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"

#include <functional>

template <class cfg_type>
class ui_iot_packet_setup_tree_t : public ui_cfg_setup_tree_t<cfg_type> {
protected:
    using ui_cfg_setup_tree_t<cfg_type>::ui_cfg_setup_tree_t;

    // The typed number (ui_line_edit_t::get_value) of a row shown with iot_page::show_value or
    // show_text; text without a number or a non-finite one stores nothing.
    void connect_shown_line(ui_line_widget_t* row, const std::function<void(double)>& setter)
    {
        this->connect_line(row, [row, setter](double value) {
            if (iot_page::text_edited(row->line_edit))
                setter(value);
        });
    }

    // The value of a spin box shown with iot_page::show_spin_value.
    void connect_shown_spin(ui_spin_widget_t* row, const std::function<void(int)>& setter)
    {
        this->connect_spin(row, [row, setter](int value) {
            if (iot_page::spin_edited(row->spin_box))
                setter(value);
        });
    }

    // The text of a row shown with iot_page::show_text.
    void connect_shown_text(ui_line_widget_t* row, const std::function<void(const QString&)>& setter)
    {
        QObject::connect(row->line_edit, &QLineEdit::editingFinished, this, [this, row, setter] {
            this->apply_edit([row, setter] {
                if (iot_page::text_edited(row->line_edit))
                    setter(row->line_edit->text());
            });
        });
    }
};
