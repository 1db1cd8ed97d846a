// A focus mark for controls whose own painting may show none while they
// have the focus: the up-down control, whose arrows fill it, and lists,
// which mark only their current row (none in an empty list, or one
// scrolled out of view). While the control has the focus, a frame in the
// highlight colour, two pixels wide, lies over its edge, as the style
// marks a focused edit. The frame is a child of the control, lets the
// mouse through and never takes the focus.
#pragma once

class QWidget;

namespace fadewise {

void AddFocusFrame(QWidget* control);

}  // namespace fadewise
