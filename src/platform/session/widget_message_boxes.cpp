/*
 * Shows modal QMessageBox dialogs for the MessageBoxes interface. Each one is built by show, which
 * applies the current captions to the standard buttons and returns the button pressed.
 */
#include "platform/session/widget_message_boxes.h"

#include <QAbstractButton>

namespace zl::platform {

void WidgetMessageBoxes::warn(const QString& caption, const QString& text)
{
    show(QMessageBox::Warning, caption, text, QMessageBox::Ok);
}

void WidgetMessageBoxes::inform(const QString& caption, const QString& text)
{
    show(QMessageBox::Information, caption, text, QMessageBox::Ok);
}

bool WidgetMessageBoxes::askYesNo(const QString& caption, const QString& text)
{
    return show(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QMessageBox::StandardButton WidgetMessageBoxes::show(QMessageBox::Icon icon, const QString& caption,
                                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, m_owner);
    // Without a text provider every caption stays empty, so the toolkit's own captions remain.
    const StandardButtonTexts texts = m_buttonTexts ? m_buttonTexts() : StandardButtonTexts{};
    const std::pair<QMessageBox::StandardButton, const QString&> captions[] = {
        {QMessageBox::Yes, texts.yes},
        {QMessageBox::No, texts.no},
        {QMessageBox::Ok, texts.ok},
        {QMessageBox::Cancel, texts.cancel},
    };
    for (const auto& [which, caption] : captions) {
        // A button that is not in this box comes back null and is skipped, for example Cancel in a
        // Yes/No question.
        if (QAbstractButton* button = box.button(which); button && !caption.isEmpty())
            button->setText(caption);
    }
    // exec returns the pressed button's StandardButton value, which askYesNo compares with Yes.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace zl::platform
