#include "platform/sqlite_registry_store.h"
#include "shell/registry_startup.h"
#include "stores/general2_registry.h"
#include "support/files.h"
#include "support/recording_message_boxes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;

namespace {

constexpr const char* SoftwareKey = "HKEY_LOCAL_MACHINE\\Software";

struct Start {
    test::RecordingMessageBoxes messages;
    platform::SqliteRegistryStore store;
    stores::General2 registry{store, messages};

    explicit Start(const QString& path) : store(path) { shell::prepareRegistry(store, messages); }
};

} // namespace

TEST(RegistryStartup, NewFileGetsTheKeysForTheProgramsValues)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("new/registry.db");
    {
        Start first(path);
        EXPECT_TRUE(first.messages.shown.isEmpty());
        first.registry.SetDwordValue(SoftwareKey, "Language", 5);
    }
    Start again(path);
    EXPECT_EQ(again.registry.GetDwordValue(SoftwareKey, "Language"), stores::DwordRead::number(5));
    EXPECT_TRUE(again.messages.shown.isEmpty());
}

TEST(RegistryStartup, DamagedFileIsReportedOnceAndLeftAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.db");
    const QByteArray garbage = "this is not a registry\n" + QByteArray(5000, '\x17');
    ASSERT_TRUE(test::writeFile(path, garbage));

    Start start(path);
    ASSERT_EQ(start.messages.shown.size(), 1);
    EXPECT_TRUE(start.messages.shown[0].text.contains(path)) << start.messages.shown[0].text.toStdString();

    // The program runs on: reads fail, writes go nowhere, and nothing more is said.
    EXPECT_TRUE(start.registry.GetDwordValue(SoftwareKey, "Language").isFailure());
    start.registry.SetDwordValue(SoftwareKey, "Language", 1);
    EXPECT_EQ(start.messages.shown.size(), 1);
    EXPECT_EQ(test::readFile(path), garbage);
}
