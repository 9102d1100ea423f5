#include "widgets/link_cursor.h"

#include "widgets/image_list.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace zl::widgets {

namespace {
constexpr int CursorSize = 32;
// The tip of the pointing finger in the picture.
constexpr QPoint HotSpot(11, 2);
} // namespace

QCursor linkCursor()
{
    const QImage picture = programPicture("cursors/link-hand.svg")
                               .pixmap(QSize(CursorSize, CursorSize))
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    // Two bits a pixel, as the X server takes a cursor: whether it is drawn (mask) and whether it is black.
    QBitmap black(CursorSize, CursorSize);
    QBitmap drawn(CursorSize, CursorSize);
    black.fill(Qt::color0);
    drawn.fill(Qt::color0);
    QPainter blackPainter(&black);
    QPainter drawnPainter(&drawn);
    blackPainter.setPen(Qt::color1);
    drawnPainter.setPen(Qt::color1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) < 128)
                continue;
            drawnPainter.drawPoint(x, y);
            if (qGray(pixel) < 128)
                blackPainter.drawPoint(x, y);
        }
    }
    blackPainter.end();
    drawnPainter.end();
    return QCursor(black, drawn, HotSpot.x(), HotSpot.y());
}

} // namespace zl::widgets
