#pragma once

#include <QIcon>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace zl::widgets {

// The program's button pictures, chosen by index from 1; a null icon when the list lacks the index.
QIcon buttonPicture(int index);

// The tray pictures by activity, chosen by index from 1 to 4; a null icon for another index. The same
// index always gives the same icon (equal cacheKey), so that an unchanged picture can be recognised.
QIcon trayPicture(int index);

// A picture of the program's own, by file name under the pictures folder ("flags/french.svg").
QIcon programPicture(const QString& name);

// A window's background picture, drawn at its own size from the top left corner: a smaller window shows
// less of it, never a squeezed copy with white bands beside it. It is drawn straight into the window each
// time, clipped to what is repainted, rather than kept as a rendered copy of the window's size in memory;
// the file is read when it is first drawn.
class BackgroundPicture {
public:
    explicit BackgroundPicture(QString name);
    ~BackgroundPicture();
    BackgroundPicture(const BackgroundPicture&) = delete;
    BackgroundPicture& operator=(const BackgroundPicture&) = delete;

    void paint(QPainter& painter) const;

private:
    QString m_name;
    mutable std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace zl::widgets
