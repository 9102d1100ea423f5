/*
 * Shows Qt's static modal message boxes with m_owner as parent, so they block that window, or none
 * when it is null. askYesNo takes only Yes as agreement; any other answer gives false.
 */
#include "platform/widget_message_boxes.h"

#include <QMessageBox>

namespace zl::platform {

void WidgetMessageBoxes::warn(const QString& caption, const QString& text)
{
    QMessageBox::warning(m_owner, caption, text);
}

void WidgetMessageBoxes::inform(const QString& caption, const QString& text)
{
    QMessageBox::information(m_owner, caption, text);
}

bool WidgetMessageBoxes::askYesNo(const QString& caption, const QString& text)
{
    return QMessageBox::question(m_owner, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace zl::platform
