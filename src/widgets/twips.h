#pragma once

#include <QRect>
#include <QtGlobal>

namespace zl::widgets {

// Layout is given in 1/1440 inch: 15 units are one pixel at 96 dots per inch. Qt scales these
// device-independent pixels with the screen.
constexpr int twips(int units)
{
    return (units + 7) / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace zl::widgets
