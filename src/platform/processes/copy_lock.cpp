#include "platform/processes/copy_lock.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zl::platform {

namespace {
constexpr const char* LockFileName = "/zephlane.lock";
} // namespace

CopyLock::CopyLock(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // Closed on exec, so that a program this copy starts (the uninstaller) does not keep holding it.
    m_descriptor = ::open(QFile::encodeName(folder + LockFileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_descriptor < 0)
        return;
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
        return;
    m_anotherCopy = errno == EWOULDBLOCK;
    ::close(m_descriptor);
    m_descriptor = -1;
}

CopyLock::~CopyLock()
{
    // The file stays: removing it could let a copy starting now lock a file that the next one no longer sees.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString CopyLock::runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace zl::platform
