#pragma once

#include "platform/message_boxes.h"

#include <QStringList>

namespace zl::test {

// Records every message instead of showing it.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        QString caption;
        QString text;
    };

    void warn(const QString& caption, const QString& text) override;

    QList<Shown> shown;
};

} // namespace zl::test
