/*
 * Creates one QCoreApplication on the first call and leaves any existing application object alone.
 */
#include "support/core_application.h"

#include <QCoreApplication>

namespace zl::test {

void ensureCoreApplication()
{
    // These are static because Qt keeps referring to argc and argv for as long as the application
    // object lives.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace zl::test
