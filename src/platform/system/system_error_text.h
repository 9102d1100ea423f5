#pragma once

#include <QString>

namespace zl::platform {

// The system's message for an error number (errno), or an empty text for a number it does not know.
QString systemErrorText(int code);

} // namespace zl::platform
