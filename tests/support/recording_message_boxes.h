#pragma once

#include "platform/message_boxes.h"

#include <QStringList>

namespace zl::test {

// Records every message instead of showing it; questions get the prepared answer.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        QString kind; // "inform", "warn" or "ask"
        QString caption;
        QString text;
    };

    void inform(const QString& caption, const QString& text) override;
    void warn(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;

    QList<Shown> shown;
    bool answerYes = true;
};

} // namespace zl::test
