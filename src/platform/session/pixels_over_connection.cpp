/*
 * Sets QT_XCB_NO_MITSHM on construction unless already set, and removes it at connected() only
 * when this object set it.
 */
#include "platform/session/pixels_over_connection.h"

#include <QtGlobal>

namespace zl::platform {

namespace {
constexpr char NoSharedMemory[] = "QT_XCB_NO_MITSHM";
}

PixelsOverConnection::PixelsOverConnection() : m_ours(!qEnvironmentVariableIsSet(NoSharedMemory))
{
    if (m_ours)
        qputenv(NoSharedMemory, "1");
}

void PixelsOverConnection::connected()
{
    if (m_ours)
        qunsetenv(NoSharedMemory);
    m_ours = false;
}

} // namespace zl::platform
