/*
 * Every kind of message goes through record, which keeps it in shown and, when a journal is set,
 * also adds it there as a line.
 */
#include "support/recording_message_boxes.h"

namespace zl::test {

void RecordingMessageBoxes::warn(const QString& caption, const QString& text)
{
    record(Kind::Warning, caption, text);
}

void RecordingMessageBoxes::inform(const QString& caption, const QString& text)
{
    record(Kind::Information, caption, text);
}

bool RecordingMessageBoxes::askYesNo(const QString& caption, const QString& text)
{
    record(Kind::Question, caption, text);
    // Answers are used up in order; an empty list answers No.
    return !answers.isEmpty() && answers.takeFirst();
}

void RecordingMessageBoxes::record(Kind kind, const QString& caption, const QString& text)
{
    shown.append({caption, text, kind});
    if (journal) {
        // Names is indexed by the Kind's value, so its order must match the enum; a warning
        // captioned T gives "warn T: text".
        static const char* const Names[] = {"warn", "inform", "ask"};
        journal->append(QStringLiteral("%1 %2: %3").arg(Names[int(kind)], caption, text));
    }
}

} // namespace zl::test
