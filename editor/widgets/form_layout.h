// Places the form's controls: positions are given in dialog units of the
// form's template and converted at 1.5 px per horizontal and 1.625 px per
// vertical unit (the form of 600 x 401 units is 900 x 652 px).
#pragma once

#include <QRect>

#include <cmath>

namespace fadewise {

inline constexpr int kFormWidth = 900;
inline constexpr int kFormHeight = 652;

inline int DialogX(double units) { return static_cast<int>(std::lround(units * 1.5)); }
inline int DialogY(double units) { return static_cast<int>(std::lround(units * 1.625)); }

// Edges are converted, not sizes, so controls that touch in dialog units
// touch in pixels too.
inline QRect DialogRect(int x, int y, int w, int h) {
    const int left = DialogX(x);
    const int top = DialogY(y);
    return QRect(left, top, DialogX(x + w) - left, DialogY(y + h) - top);
}

}  // namespace fadewise
