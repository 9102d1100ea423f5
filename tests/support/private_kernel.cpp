/*
 * Moves a test program into network and mount namespaces of its own and shadows two system folders
 * there with temporary ones. rerunInPrivateNamespaces re-executes the program under unshare, marks
 * the child with one variable and records the starting namespaces in another. Inside,
 * isolateKernelSettings compares the namespaces and binds the folders; the two bound-folder
 * functions give back the temporary paths.
 */
#include "support/private_kernel.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zl::test {

namespace {

constexpr const char* InsideVariable = "ZL_PRIVATE_KERNEL_NAMESPACES";
constexpr const char* StartedInVariable = "ZL_STARTED_IN_NAMESPACES";

// The folders the kernel settings helper writes into, each with a temporary folder bound over it.
struct BoundFolder {
    const char* folder;
    const char* pattern;
    QString bound;
};

std::array<BoundFolder, 2>& boundFolders()
{
    // Static storage keeps the bound paths for the life of the process, where the atexit handler
    // and the getters find them; index 0 is the sysctl folder and index 1 the state folder.
    static std::array<BoundFolder, 2> folders{
        {{"/etc/sysctl.d", "/tmp/zl-sysctl.d-XXXXXX", {}}, {"/var/lib/zephlane", "/tmp/zl-var-lib-XXXXXX", {}}}};
    return folders;
}

// Binds a new temporary folder over the folder (made first when it is missing), once.
bool bindOver(BoundFolder& binding, QString& why)
{
    // An empty bound path means the folder is not yet bound; a second call only repeats the check
    // below.
    if (binding.bound.isEmpty()) {
        QByteArray pattern = binding.pattern;
        // An existing folder is accepted, since the bind only needs it to exist; mkdtemp replaces
        // XXXXXX in the copy in place, so pattern then holds the new folder's path.
        if ((::mkdir(binding.folder, 0755) != 0 && errno != EEXIST) || !::mkdtemp(pattern.data()) ||
            ::mount(pattern.constData(), binding.folder, nullptr, MS_BIND, nullptr) != 0) {
            why = QStringLiteral("cannot bind a folder over %1: %2").arg(binding.folder, std::strerror(errno));
            return false;
        }
        binding.bound = QString::fromLocal8Bit(pattern);
        // The folder goes when the program ends; the binding goes with the namespace.
        std::atexit([] {
            for (BoundFolder& folder : boundFolders()) {
                if (!folder.bound.isEmpty()) {
                    ::umount2(folder.folder, MNT_DETACH);
                    QDir(folder.bound).removeRecursively();
                    folder.bound.clear();
                }
            }
        });
    }
    // Matching device and inode mean the folder path now shows the temporary folder, so the bind
    // took effect.
    struct stat bound {};
    struct stat ours {};
    if (::stat(binding.folder, &bound) != 0 || ::stat(binding.bound.toLocal8Bit().constData(), &ours) != 0 ||
        bound.st_dev != ours.st_dev || bound.st_ino != ours.st_ino) {
        why = QStringLiteral("%1 is not our temporary folder").arg(binding.folder);
        return false;
    }
    return true;
}

QString namespacesOf(const QString& process)
{
    // Gives net then mnt, joined by one space, in the order isolateKernelSettings splits them.
    return namespaceOf(process, "net") + " " + namespaceOf(process, "mnt");
}

} // namespace

QString namespaceOf(const QString& process, const char* kind)
{
    const QByteArray link = QStringLiteral("/proc/%1/ns/%2").arg(process, kind).toLocal8Bit();
    char target[128];
    // readlink does not terminate the text, so the returned length bounds the copy; a result of 0
    // or -1 gives an empty string.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 ? QString::fromLocal8Bit(target, length) : QString();
}

std::optional<int> rerunInPrivateNamespaces(int argc, char* argv[])
{
    // The marker variable stops a second rerun once inside; without root, the tests run in place.
    if (qEnvironmentVariableIsSet(InsideVariable) || ::geteuid() != 0)
        return std::nullopt;
    ::setenv(InsideVariable, "1", 1);
    ::setenv(StartedInVariable, namespacesOf("self").toLocal8Bit().constData(), 1);
    std::vector<char*> arguments{const_cast<char*>("unshare"), const_cast<char*>("--net"),
                                 const_cast<char*>("--mount"), const_cast<char*>("--propagation"),
                                 const_cast<char*>("private"), const_cast<char*>("--")};
    // The resolved executable path makes the child run this very binary, whatever argv[0] says.
    const QByteArray self = QFileInfo("/proc/self/exe").symLinkTarget().toLocal8Bit();
    arguments.push_back(const_cast<char*>(self.constData()));
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execvp("unshare", arguments.data());
    std::fprintf(stderr, "cannot run unshare: %s\n", std::strerror(errno));
    return 1;
}

bool isolateKernelSettings(QString& why)
{
    if (!qEnvironmentVariableIsSet(InsideVariable) || ::geteuid() != 0) {
        why = "not root in namespaces of its own";
        return false;
    }
    const QString here = namespacesOf("self");
    const QStringList mine = here.split(' ');
    // Matching the namespaces of process 1, or those recorded before the rerun, means this process
    // is not isolated.
    const QStringList first = namespacesOf("1").split(' ');
    const QStringList started = qEnvironmentVariable(StartedInVariable).split(' ');
    // Index 0 checks the network namespace and index 1 the mount namespace; an empty name could
    // not be read and counts as failure.
    for (int i = 0; i < 2; ++i) {
        if (mine[i].isEmpty() || mine[i] == first.value(i) || mine[i] == started.value(i)) {
            why = "still in the namespaces of the machine: " + here;
            return false;
        }
    }
    for (BoundFolder& binding : boundFolders()) {
        if (!bindOver(binding, why))
            return false;
    }
    return true;
}

QString boundSysctlFolder()
{
    // Empty until isolateKernelSettings has bound the folder.
    return boundFolders()[0].bound;
}

QString boundStateFolder()
{
    return boundFolders()[1].bound;
}

} // namespace zl::test
