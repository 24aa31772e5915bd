/*
 * The constructor only passes the parent on to QFrame; the chart signals need no setup.
 */
#include "ui_vchart_graphics_view.h"

ui_vchart_graphics_view_t::ui_vchart_graphics_view_t(QWidget* parent) : QFrame(parent) {}
