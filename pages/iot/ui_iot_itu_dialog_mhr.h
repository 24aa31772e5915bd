#pragma once
// The MAC-header dialog of the G.9959 page over copies of the header texts, the sequence-number
// state and the MAC header state. Home ID, Source Node ID, Frame Control, Sequence Number and
// Destination Node ID are edited as typed; Length is shown only (the configuration derives it).
// The Sequence Number label cell carries the sequence-number state as a check icon and toggles it
// when clicked while the header is on. OK is offered only while the five edited fields hold a
// digit each (the configuration keeps its whole header otherwise); an empty one is marked.
#include "ui_iot_dialog_mhr_base.h"

#include "engines/iot/ITU_T_G_9959_parameters.h"

class ui_iot_itu_dialog_mhr_t : public ui_iot_dialog_mhr_base_t {
public:
    using header_t = dsq::ITU_T_G_9959_mac_header_t;

    // The fields in the header's order (table rows 1 to 6).
    enum field_t : int {
        field_home_id = 0, field_source_node_id, field_frame_control, field_length, field_sequence_number,
        field_destination_node_id
    };

    ui_iot_itu_dialog_mhr_t(const header_t& header, const bool& sequence_number_on, const bool& header_on,
                            QWidget* parent = nullptr);
    ~ui_iot_itu_dialog_mhr_t() override;

    // Copies the held texts and states into the caller's.
    void get_mac_header(header_t& header, bool& sequence_number_on, bool& header_on) const;

    // The table row of the Sequence Number label.
    int sequence_number_row() const { return m_sequence_number_row; }

private:
    void update_fields() override;
    void on_state_chosen(bool on) override;
    void on_field_edited(int field, const QString& text) override;
    void _on_cell_clicked(int row, int column);
    std::string& _text(int field);
    void _judge();

    int m_sequence_number_row = 0;
    header_t m_header;
    bool m_sequence_number_on;
    bool m_header_on;
};
