#pragma once

#include "platform/network/protocol_statistics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>

namespace zl::test {

// Moves this process into a network namespace of its own: only a loopback interface, down, and no
// traffic, so counters move only by what the test does. The programs it starts afterwards share the
// namespace. Call it from the main thread. Needs root; false, with the reason in why, when it cannot.
bool enterQuietNetwork(QString& why);

// Runs a program to its end, with "NAME=value" settings added to its environment: its standard output,
// or nothing when it could not run or failed.
std::optional<QByteArray> runProgram(const QString& program, const QStringList& arguments,
                                     const QStringList& environment = {});

// The sizes of the kernel's tables as iproute2 lists them (ip, ss), for comparing with our own counts.
std::map<platform::NetworkCount, std::uint64_t> iprouteCounts();

} // namespace zl::test
