#pragma once
// The LE packet tree on a real configuration, with the rows of its current pages found by caption
// and a PDU type chosen in the configuration.
#include "bluetooth_test_support.h"
#include "ui_bluetooth_le_packet_setup_tree.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QStackedLayout>

namespace bluetooth_test {

// The captions of a page's rows in layout order.
inline QStringList captions(QWidget* page)
{
    QStringList texts;
    QLayout* layout = page->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* row = layout->itemAt(i)->widget();
        if (auto* combo = qobject_cast<ui_combo_widget_t*>(row))
            texts << combo->label->text();
        else if (auto* line = qobject_cast<ui_line_widget_t*>(row))
            texts << line->label->text();
        else if (auto* spin = qobject_cast<ui_spin_widget_t*>(row))
            texts << spin->label->text();
    }
    return texts;
}

class le_packet_tree_t : public tree_fixture_t<ui_bluetooth_le_packet_setup_tree_t> {
protected:
    QWidget* payload_page() { return tree.get_pdu_payload_stack()->currentWidget(); }
    QWidget* header_page() { return tree.get_pdu_header_stack()->currentWidget(); }
    int payload_index() { return tree.get_pdu_payload_stack()->currentIndex(); }
    int header_index() { return tree.get_pdu_header_stack()->currentIndex(); }

    template <class row_t>
    row_t* on_page(QWidget* page, const QString& caption, int nth)
    {
        auto* found = brimvale_test::find_row<row_t>(page, caption, nth);
        EXPECT_NE(found, nullptr) << caption.toStdString();
        return found;
    }
    // Rows of the current payload page.
    ui_spin_widget_t* payload_spin(const QString& caption, int nth = 0)
    {
        return on_page<ui_spin_widget_t>(payload_page(), caption, nth);
    }
    ui_line_widget_t* payload_line(const QString& caption, int nth = 0)
    {
        return on_page<ui_line_widget_t>(payload_page(), caption, nth);
    }
    ui_combo_widget_t* payload_combo(const QString& caption, int nth = 0)
    {
        return on_page<ui_combo_widget_t>(payload_page(), caption, nth);
    }
    // Rows of the current header page.
    ui_spin_widget_t* header_spin(const QString& caption) { return on_page<ui_spin_widget_t>(header_page(), caption, 0); }
    ui_combo_widget_t* header_combo(const QString& caption)
    {
        return on_page<ui_combo_widget_t>(header_page(), caption, 0);
    }

    void show_advertising(int type)
    {
        cfg.set_channel_type(dsq::k_le_advertising);
        cfg.set_advertising_packet_type(type);
        tree.refresh_from_cfg();
    }
    void show_data(int type)
    {
        cfg.set_channel_type(dsq::k_le_data);
        cfg.set_data_packet_type(type);
        tree.refresh_from_cfg();
    }
    void show_test()
    {
        cfg.set_channel_type(dsq::k_le_test);
        tree.refresh_from_cfg();
    }
    // The two "Packet Type" lists: advertising first.
    ui_combo_widget_t* packet_type(int nth) { return combo("Packet Type", nth); }
};

} // namespace bluetooth_test
