#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace zl::widgets {

// The window's controls as the program lays them out, places in 1/1440 inch.

// "MS Sans Serif" bold at the given size, or the nearest font the system has.
QFont boldFont(qreal points);

// boldFont(points), or a smaller size of it where the nearest font is too tall for `lines` lines in
// `height` pixels (the fallback fonts run taller than the small system font the layout was made for).
QFont boldFontFitting(qreal points, int lines, int height);

// A borderless page in the system's window colour.
QWidget* makePage(QWidget* parent, const char* name, const QRect& place);

// A frame without a caption: an etched box around the controls it groups, announced to screen readers as a group.
QFrame* makeFrame(QWidget* parent, const char* name, const QRect& place);

// Draws the light edges of the control's border in the grey of its dark ones: white edges would vanish on the
// white window and leave the border open at the right and the bottom.
void keepEdgesVisible(QWidget* control);

// A transparent label, text at the top left, wrapped.
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place, const QFont& font);

// A decorative picture of 480 x 480, rendered when it is first drawn.
QWidget* makeSymbol(QWidget* parent, const char* name, int left, int top, const QString& picture);

// A button that shows its picture above its caption, with the hand pointer.
QToolButton* makeButton(QWidget* parent, const char* name, int left, int top);

// Sets the caption of a button or a label.
void setCaption(QWidget* control, const QString& text);

} // namespace zl::widgets
