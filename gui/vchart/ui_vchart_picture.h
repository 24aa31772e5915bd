#pragma once
#include "ui_vchart_graphics.h"

#include <QtGui/QPicture>

// A chart item whose drawing is recorded once into a picture (in root coordinates) and replayed
// at every paint until v_clear_picture drops it; whoever changes what the item draws, or where,
// drops the picture.
class ui_vchart_picture_t : public ui_vchart_graphics_t {
    Q_OBJECT
public:
    explicit ui_vchart_picture_t(QWidget* parent = nullptr);

    // Records the item's drawing into picture_; recording nothing leaves the picture null, so
    // the next paint asks again.
    virtual void draw_picture();
    void paint(QPainter* painter) override;

    const QPicture& get_picture() const { return picture_; }

public slots:
    // Drops the recorded drawing without asking for a repaint.
    void v_clear_picture();

protected:
    QPicture picture_{-1};
};
