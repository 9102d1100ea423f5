#include "platform/system/system_error_text.h"

#include <string.h>

namespace zl::platform {

QString systemErrorText(int code)
{
    // Unlike strerror, this gives nothing for an unknown number instead of a made-up text.
    const char* text = strerrordesc_np(code);
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace zl::platform
