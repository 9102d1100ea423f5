#include "platform/system/boot_identity.h"

#include <QFile>

namespace zl::platform {

namespace {

// The files are a page at most; read() is used because /proc reports a size of 0.
QByteArray procFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

} // namespace

BootFacts KernelBootIdentity::current() const
{
    BootFacts facts;
    facts.id = QString::fromLatin1(procFile("/proc/sys/kernel/random/boot_id").trimmed());
    for (const QByteArray& line : procFile("/proc/stat").split('\n')) {
        if (line.startsWith("btime "))
            facts.bootedAt = line.mid(6).trimmed().toLongLong();
    }
    return facts;
}

} // namespace zl::platform
