/*
 * Checks that PixelsOverConnection sets QT_XCB_NO_MITSHM to 1 only when it is unset, takes its own
 * value away again on connected(), and never touches a value the user set.
 */
#include "platform/session/pixels_over_connection.h"

#include <QtGlobal>
#include <gtest/gtest.h>

using zl::platform::PixelsOverConnection;

namespace {
constexpr char Name[] = "QT_XCB_NO_MITSHM";
}

TEST(PixelsOverConnection, SetForTheConnectionOnlyAndNeverOverTheUsersOwn)
{
    qunsetenv(Name);
    {
        PixelsOverConnection setting;
        EXPECT_EQ(qgetenv(Name), "1");
        setting.connected();
        // Programs started afterwards keep their own default.
        EXPECT_FALSE(qEnvironmentVariableIsSet(Name));
    }
    qputenv(Name, "0");
    PixelsOverConnection setting;
    EXPECT_EQ(qgetenv(Name), "0");
    setting.connected();
    EXPECT_EQ(qgetenv(Name), "0");
    qunsetenv(Name);
}
