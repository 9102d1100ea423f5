/*
 * Helpers for network tests: one moves this process into a new network namespace, one runs a
 * program and returns its standard output only on success, and iprouteCounts builds reference
 * table sizes by running ip and ss through runProgram and counting the non-blank lines. The counts
 * describe whatever namespace the process is in at the time, so after enterQuietNetwork they
 * describe the quiet one.
 */
#include "support/quiet_network.h"

#include <QProcess>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>

namespace zl::test {

bool enterQuietNetwork(QString& why)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        // errno is read at once, before any other call can change it.
        why = QStringLiteral("no network namespace of our own: %1").arg(std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<QByteArray> runProgram(const QString& program, const QStringList& arguments,
                                     const QStringList& environment)
{
    QProcess process;
    // The given settings are added to the inherited environment rather than replacing it.
    process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(program, arguments);
    // A run longer than ten seconds, a crash or a nonzero exit code all give nullopt, and whatever
    // the program printed is dropped.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

namespace {

// Lines of a program's output, as a count of table entries; fails the test when it does not run.
std::uint64_t lineCount(const QString& program, const QStringList& arguments)
{
    // A program that cannot run stops the whole test program through qFatal instead of returning a
    // count.
    const auto output = runProgram(program, arguments);
    if (!output)
        qFatal("%s %s failed", qPrintable(program), qPrintable(arguments.join(' ')));
    const QList<QByteArray> lines = output->split('\n');
    // Blank pieces are not counted, such as the empty one after the final newline: "a\nb\n" splits
    // into three pieces and counts 2.
    return std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) { return !line.trimmed().isEmpty(); });
}

} // namespace

std::map<platform::NetworkCount, std::uint64_t> iprouteCounts()
{
    using platform::NetworkCount;
    // With -o, ip prints one line per interface or address, and -H makes ss leave out its header
    // line, so each line is one entry.
    return {
        {NetworkCount::Interfaces, lineCount("ip", {"-o", "link", "show"})},
        {NetworkCount::Ipv4Addresses, lineCount("ip", {"-4", "-o", "addr", "show"})},
        {NetworkCount::Ipv4Routes, lineCount("ip", {"-4", "route", "show", "table", "all"})},
        // Both families, as the count covers both.
        {NetworkCount::TcpConnections, lineCount("ss", {"-H", "-t", "-a"})},
        {NetworkCount::UdpListeners, lineCount("ss", {"-H", "-u", "-a", "-4"})},
    };
}

} // namespace zl::test
