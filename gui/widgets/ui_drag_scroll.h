#pragma once
// Kinetic drag scrolling of the kit's item views: pressing the left mouse button and dragging
// moves the content as a finger would on a touch screen.
class QAbstractItemView;

// Grabs the gesture on the view's viewport; with overshoot_off the content never moves past its
// ends.
void grab_drag_scrolling(QAbstractItemView* view, bool overshoot_off);
// Releases the gesture; the views call it before their Qt base destructor runs.
void release_drag_scrolling(QAbstractItemView* view);
