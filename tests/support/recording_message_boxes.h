#pragma once

#include "platform/session/message_boxes.h"

#include <QList>
#include <QStringList>

namespace zl::test {

// Records every message instead of showing it; questions take their answers from a list, No once it
// runs out.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    enum class Kind { Warning, Information, Question };
    struct Shown {
        QString caption;
        QString text;
        Kind kind = Kind::Warning;
    };

    void warn(const QString& caption, const QString& text) override;
    void inform(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& caption, const QString& text) override;

    QList<Shown> shown;
    QList<bool> answers;
    // Every message is also added here, when set, so that its order among other calls shows.
    QStringList* journal = nullptr;

private:
    void record(Kind kind, const QString& caption, const QString& text);
};

} // namespace zl::test
