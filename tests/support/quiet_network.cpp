#include "support/quiet_network.h"

#include <QProcess>
#include <cerrno>
#include <cstring>
#include <sched.h>

namespace zl::test {

bool enterQuietNetwork(QString& why)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        why = QStringLiteral("no network namespace of our own: %1").arg(std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<QByteArray> runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace zl::test
