#pragma once

#include "platform/message_boxes.h"

class QWidget;

namespace zl::platform {

// Real modal message boxes, owned by the given window (or free-standing without one).
class WidgetMessageBoxes final : public MessageBoxes {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    void warn(const QString& caption, const QString& text) override;
    void inform(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;

private:
    QWidget* m_owner = nullptr;
};

} // namespace zl::platform
