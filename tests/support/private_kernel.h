#pragma once

#include <QString>
#include <optional>

namespace zl::test {

// Kernel settings are per network namespace, the lasting settings file lies in /etc/sysctl.d and the kernel's
// original values in /var/lib/zephlane: a test that changes them runs in network and mount namespaces of its
// own, with a temporary folder bound over each of those folders, so that the machine's own settings never
// change.

// Called first thing in main: outside, runs this same program again under `unshare --net --mount` and gives
// its exit status; inside (or when not root, where nothing can run), gives nothing and the tests run here.
std::optional<int> rerunInPrivateNamespaces(int argc, char* argv[]);

// Inside: binds a new temporary folder over /etc/sysctl.d and one over /var/lib/zephlane (made, empty, when
// the machine has none: a folder must exist to be bound over) and checks that this process's network and mount
// namespaces are not those it was started in, nor those of process 1. False, with the reason in why, when
// any of it is not so: then nothing may change a kernel setting.
bool isolateKernelSettings(QString& why);

// The folder bound over /etc/sysctl.d by isolateKernelSettings.
QString boundSysctlFolder();
// The folder bound over /var/lib/zephlane.
QString boundStateFolder();

// The namespace of a kind ("net", "mnt") that a process ("self", a number) is in, as the kernel names it
// ("net:[4026531840]"); empty when it cannot be read.
QString namespaceOf(const QString& process, const char* kind);

} // namespace zl::test
