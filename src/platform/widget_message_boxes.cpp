#include "platform/widget_message_boxes.h"

#include <QMessageBox>

namespace zl::platform {

void WidgetMessageBoxes::warn(const QString& caption, const QString& text)
{
    QMessageBox::warning(m_owner, caption, text);
}

} // namespace zl::platform
