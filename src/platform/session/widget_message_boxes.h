#pragma once

#include "platform/session/message_boxes.h"
#include "platform/session/standard_button_texts.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>

class QWidget;

namespace zl::platform {

// Real modal message boxes, owned by the given window (or free-standing without one).
class WidgetMessageBoxes final : public MessageBoxes {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }
    // Asked each time a box appears, so that its buttons follow a change of language.
    void setButtonTexts(std::function<StandardButtonTexts()> texts) { m_buttonTexts = std::move(texts); }

    void warn(const QString& caption, const QString& text) override;
    void inform(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;

private:
    QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                     QMessageBox::StandardButtons buttons);

    QPointer<QWidget> m_owner; // the window the boxes belong to; once it is gone, a box stands alone
    std::function<StandardButtonTexts()> m_buttonTexts;
};

} // namespace zl::platform
