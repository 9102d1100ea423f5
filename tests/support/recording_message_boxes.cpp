#include "support/recording_message_boxes.h"

namespace zl::test {

void RecordingMessageBoxes::warn(const QString& caption, const QString& text)
{
    shown.append({caption, text});
}

} // namespace zl::test
