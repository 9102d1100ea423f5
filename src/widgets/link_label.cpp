/*
 * Draws the link's text as a single line at the top left in the window text colour, and adds the
 * focus frame while the link has the keyboard focus.
 */
#include "widgets/link_label.h"

#include "widgets/keyboard_habits.h"

#include <QPainter>

namespace zl::widgets {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    if (hasFocus())
        paintFocusFrame(painter, this);
}

} // namespace zl::widgets
