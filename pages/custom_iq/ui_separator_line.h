#pragma once
#include <QtWidgets/QFrame>

// A plain line between groups of controls: orientation 1 is horizontal, 2 vertical (other codes
// leave the frame as created); the thickness is fixed across the line.
class ui_separator_line_t : public QFrame {
    Q_OBJECT
public:
    ui_separator_line_t(int orientation, int thickness, QWidget* parent = nullptr);
};
