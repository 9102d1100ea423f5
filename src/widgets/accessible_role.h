#pragma once

#include <QAccessible>

class QWidget;

namespace zl::widgets {

// Gives the widget the role screen readers announce it by, where the toolkit's own is wrong for it: a plain
// widget that is a window of its own is taken for a filler, a frame that groups buttons for a window frame.
// Set before anything asks for the widget's accessible interface.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace zl::widgets
