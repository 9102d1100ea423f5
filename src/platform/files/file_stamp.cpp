#include "platform/files/file_stamp.h"

#include <QFile>
#include <sys/stat.h>
#include <time.h>

namespace zl::platform {

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
// The coarsest step of the file systems a program folder may be on (two seconds on FAT).
constexpr std::int64_t CoarsestTimeStepNs = 2 * NsPerSecond;

std::int64_t nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * NsPerSecond + time.tv_nsec;
}

} // namespace

bool FileStamp::isSettled() const
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // A time ahead of the clock is as close as one just behind it.
    const std::int64_t age = nanoseconds(now) - modifiedNs;
    return !exists || age > CoarsestTimeStepNs || age < -CoarsestTimeStepNs;
}

FileStamp fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

} // namespace zl::platform
