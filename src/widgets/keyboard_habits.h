#pragma once

#include <QList>

class QPainter;
class QWidget;

namespace zl::widgets {

// Return and Enter press the focused button, link or picture of the window, as Space does; check boxes and
// option buttons are left to Space. Holds for every control inside the window.
void enterPressesFocusedButton(QWidget* window);

// Escape closes the window.
void escapeCloses(QWidget* window);

// Tab visits the controls in the given order and Shift+Tab goes back; hidden or disabled ones are passed over.
void setTabOrder(const QList<QWidget*>& controls);

// The frame of a focused picture or link: two pixels in the highlight colour with a light line inside, plain to
// see on any background.
void paintFocusFrame(QPainter& painter, const QWidget* control);

} // namespace zl::widgets
