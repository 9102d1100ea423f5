/*
 * Captures Qt log messages into one list shared by the whole process while a LoggedMessages lives:
 * the constructor installs keep as the handler, and the destructor restores the previous handler
 * and empties the list.
 */
#include "support/logged_messages.h"

#include <QMutex>

namespace zl::test {

namespace {

QMutex guard;
QStringList messages;

void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const QMutexLocker lock(&guard);
    messages.append(message);
}

} // namespace

LoggedMessages::LoggedMessages() : m_previous(qInstallMessageHandler(keep))
{
}

LoggedMessages::~LoggedMessages()
{
    qInstallMessageHandler(m_previous);
    const QMutexLocker lock(&guard);
    messages.clear();
}

QStringList LoggedMessages::all() const
{
    const QMutexLocker lock(&guard);
    return messages;
}

QStringList LoggedMessages::containing(const QString& words) const
{
    // filter matches substrings, case-sensitively by default.
    return all().filter(words);
}

} // namespace zl::test
