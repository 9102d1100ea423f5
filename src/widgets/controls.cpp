/*
 * Builds the window's controls at fixed places given in 1/1440 inch, which twipsRect turns into
 * pixels, and picks bold fonts that fit the space they are given. Each make function creates its
 * widget as a child of the given parent, so the parent owns and deletes it. Each also sets the
 * object name, so the control can be found by name with findChild. Symbol keeps its picture and
 * renders it into a pixmap only at its first paint, then reuses that pixmap.
 */
#include "widgets/controls.h"

#include "widgets/accessible_role.h"
#include "widgets/image_list.h"
#include "widgets/twips.h"

#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QToolButton>

namespace zl::widgets {

namespace {
// Through twips, 1335 x 615 gives a button of 89 x 41 pixels: (1335 + 7) / 15 = 89 and (615 + 7) /
// 15 = 41.
constexpr int ButtonWidth = 1335;
constexpr int ButtonHeight = 615;
// Below this a bold text stops being easy to read.
constexpr qreal SmallestPoints = 7.5;

// A picture drawn at its place's size from the top left, as a label showing it would, but rendered only
// when it is first drawn: a window that is not on the screen yet, or a page that is hidden, renders none.
class Symbol final : public QWidget {
public:
    Symbol(QIcon picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
    {
        setAccessibleRole(this, QAccessible::Graphic);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The pixmap is made once, at the widget's size at its first paint, and every later paint
        // reuses it.
        if (m_rendered.isNull())
            m_rendered = m_picture.pixmap(size());
        QPainter(this).drawPixmap(0, 0, m_rendered);
    }

private:
    const QIcon m_picture;
    QPixmap m_rendered;
};
} // namespace

QFont boldFont(qreal points)
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QFont boldFontFitting(qreal points, int lines, int height)
{
    // Laid-out lines stand further apart than lineSpacing() says: the fractional spacing adds up.
    QStringList sample;
    // One sample line per requested line, with letters that reach both above and below the base
    // line, so each line's full height is measured.
    for (int line = 0; line < lines; ++line)
        sample << QStringLiteral("Åg");
    const QString text = sample.join('\n');
    // Steps down by a quarter point, and the loop ends before reaching SmallestPoints: from 9 it
    // tries 9, 8.75 and so on down to 7.75.
    for (qreal size = points; size > SmallestPoints; size -= 0.25) {
        const QFont font = boldFont(size);
        // Measured in a large box with no wrapping, so the height comes from the line breaks
        // alone.
        if (QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text).height() <=
            height)
            return font;
    }
    // When no tried size fits, the smallest readable size is returned, even if it is still too
    // tall.
    return boldFont(SmallestPoints);
}

QWidget* makePage(QWidget* parent, const char* name, const QRect& place)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    page->setGeometry(place);
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base); // the system's window colour
    return page;
}

QFrame* makeFrame(QWidget* parent, const char* name, const QRect& place)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(place);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken); // etched
    keepEdgesVisible(frame);
    // This is set here, before anything can ask for the frame's accessible interface, as
    // setAccessibleRole requires.
    setAccessibleRole(frame, QAccessible::Grouping);
    return frame;
}

void keepEdgesVisible(QWidget* control)
{
    QPalette edges = control->palette();
    edges.setColor(QPalette::Light, edges.color(QPalette::Mid));
    control->setPalette(edges);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& place, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QWidget* makeSymbol(QWidget* parent, const char* name, int left, int top, const QString& picture)
{
    auto* symbol = new Symbol(programPicture(picture), parent);
    symbol->setObjectName(name);
    // 480 x 480 units become 32 x 32 pixels: (480 + 7) / 15 = 32.
    symbol->setGeometry(twipsRect(left, top, 480, 480));
    return symbol;
}

QToolButton* makeButton(QWidget* parent, const char* name, int left, int top)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(twipsRect(left, top, ButtonWidth, ButtonHeight));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The icon size is in pixels, not in 1/1440 inch.
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void setCaption(QWidget* control, const QString& text)
{
    // Any other kind of control is left unchanged.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
}

} // namespace zl::widgets
