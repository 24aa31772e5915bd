#pragma once
#include <QtWidgets/QComboBox>

// A combo box one control high whose list drops below it as a frameless, translucent popup (the
// style sheet rounds its corners) and scrolls by dragging.
class ui_combo_box_t : public QComboBox {
    Q_OBJECT
public:
    explicit ui_combo_box_t(QWidget* parent = nullptr);
    ~ui_combo_box_t() override;

    // A disabled item shows grey and cannot be chosen; an index outside the list changes nothing.
    void set_item_enabled(int index, bool enabled);
};
