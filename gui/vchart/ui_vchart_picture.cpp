/*
 * Records lazily and replays: a null picture calls draw_picture at paint, and the recording plays
 * before the children draw over it.
 */
#include "ui_vchart_picture.h"

#include <QtGui/QPainter>

ui_vchart_picture_t::ui_vchart_picture_t(QWidget* parent) : ui_vchart_graphics_t(parent) {}

void ui_vchart_picture_t::draw_picture() {}

void ui_vchart_picture_t::paint(QPainter* painter)
{
    if (picture_.isNull())
        draw_picture();
    painter->save();
    picture_.play(painter);
    painter->restore();
    ui_vchart_graphics_t::paint(painter);
}

void ui_vchart_picture_t::v_clear_picture()
{
    picture_ = QPicture(-1);
}
