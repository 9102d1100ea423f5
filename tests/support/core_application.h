#pragma once

namespace zl::test {

// The event loop's application object for tests without widgets, made once per process.
void ensureCoreApplication();

} // namespace zl::test
