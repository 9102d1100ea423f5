#pragma once

#include <QIcon>
#include <QString>

class QPainter;

namespace zl::widgets {

// The program's button pictures, chosen by index from 1; a null icon when the list lacks the index.
QIcon ImageList1(int index);

// The tray pictures by activity, chosen by index from 1 to 4; a null icon for another index. The same
// index always gives the same icon (equal cacheKey), so that an unchanged picture can be recognised.
QIcon ImageList2(int index);

// A picture of the program's own, by file name under the pictures folder ("flags/french.svg").
QIcon programPicture(const QString& name);

// The windows' background picture, drawn at its own size from the top left corner: a smaller window shows
// less of it, never a squeezed copy with white bands beside it.
void paintBackground(QPainter& painter, const QIcon& background);

} // namespace zl::widgets
