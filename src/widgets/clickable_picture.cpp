#include "widgets/clickable_picture.h"

#include "widgets/keyboard_habits.h"

#include <QPainter>

namespace zl::widgets {

ClickablePicture::ClickablePicture(const QIcon& picture, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
{
    setIcon(picture);
    // Naming tells screen readers even when the name stays empty, which opens the desktop's accessibility
    // connection: a picture named later is not named now.
    if (!accessibleName.isEmpty())
        setName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickablePicture::setName(const QString& name)
{
    setAccessibleName(name);
    setToolTip(name);
}

void ClickablePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    icon().paint(&painter, rect(), Qt::AlignCenter, isDown() ? QIcon::Active : QIcon::Normal);
    if (hasFocus())
        paintFocusFrame(painter, this);
}

} // namespace zl::widgets
