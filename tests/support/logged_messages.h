#pragma once

#include <QStringList>
#include <QtMessageHandler>

namespace zl::test {

// The program's log messages (qWarning and the like) while the object lives, instead of on the error output.
// One at a time.
class LoggedMessages {
public:
    LoggedMessages();
    ~LoggedMessages();
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;

    // The messages so far, and which of them hold the words.
    QStringList all() const;
    QStringList containing(const QString& words) const;

private:
    QtMessageHandler m_previous;
};

} // namespace zl::test
