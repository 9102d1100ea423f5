#include "widgets/keyboard_habits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QShortcut>

namespace zl::widgets {

namespace {

// Buttons ignore Return and Enter, so the key travels up to the window, where this filter sees it.
class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The window's own focus: the key came to this window, whichever control was last given the focus in it.
        auto* button = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(watched)->focusWidget());
        if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) ||
            !button->isEnabled() || button->window() != watched)
            return false;
        button->click();
        return true;
    }
};

} // namespace

void enterPressesFocusedButton(QWidget* window)
{
    window->installEventFilter(new EnterPresses(window));
}

void escapeCloses(QWidget* window)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

void setTabOrder(const QList<QWidget*>& controls)
{
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}

void paintFocusFrame(QPainter& painter, const QWidget* control)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(control->palette().color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawRect(QRectF(control->rect()).adjusted(1, 1, -1, -1));
    // A light line inside, so that the frame stands out where the picture itself runs in the highlight colour.
    painter.setPen(QPen(control->palette().color(QPalette::Active, QPalette::Base), 1));
    painter.drawRect(QRectF(control->rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    painter.restore();
}

} // namespace zl::widgets
