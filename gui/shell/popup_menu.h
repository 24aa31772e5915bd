#pragma once
#include <QtWidgets/QMenu>

class QPushButton;

// The protocol menu of a Home module button. 250 ms after it shows, it moves up over its button,
// right edges flush; the move is a single-shot timer, so the event loop keeps running meanwhile.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int k_placement_delay_ms = 250;

    PopupMenu(QPushButton* button, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _place();

    QPushButton* button_;
    // Counts showings, so that a placement left over from an earlier showing does nothing.
    quint64 showing_ = 0;
};
