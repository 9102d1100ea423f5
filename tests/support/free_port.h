#pragma once

#include <QtGlobal>

namespace zl::test {

// A loopback port on which nothing listens right now.
quint16 unusedLoopbackPort();

} // namespace zl::test
