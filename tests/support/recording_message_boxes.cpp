#include "support/recording_message_boxes.h"

namespace zl::test {

void RecordingMessageBoxes::inform(const QString& caption, const QString& text)
{
    shown.append({"inform", caption, text});
}

void RecordingMessageBoxes::warn(const QString& caption, const QString& text)
{
    shown.append({"warn", caption, text});
}

bool RecordingMessageBoxes::askYesNo(const QString& caption, const QString& text)
{
    shown.append({"ask", caption, text});
    return answerYes;
}

} // namespace zl::test
