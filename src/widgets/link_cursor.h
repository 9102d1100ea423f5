#pragma once

#include <QCursor>

namespace zl::widgets {

// The link's own mouse pointer: a monochrome hand, black outline on white, pointing with its first finger,
// drawn from the program's picture rather than taken from the desktop's cursor theme.
QCursor linkCursor();

} // namespace zl::widgets
