#include "platform/registry/sqlite_registry_store.h"
#include "support/temp_registry.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zl::platform {
namespace {

// Many processes writing one registry file at once, as the editor processes of an apply or a restore
// do beside the program: none of their calls may be refused while the others make progress, and no
// write may be lost.
TEST(RegistryWriters, ThirtyTwoProcessesWriteAtOnceAndNothingIsRefusedOrLost)
{
    constexpr int Processes = 32;
    constexpr int Rounds = 6;
    constexpr int Writes = 6;
    test::TempRegistry registry;
    ASSERT_EQ(registry.store().createKey(RegistryRoot::LocalMachine, "Writers"), RegistryStatus::Ok);

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < Processes; ++i) {
        auto& writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer->start(REGISTRY_WRITER,
                      {registry.path(), QString::number(i), QString::number(Rounds), QString::number(Writes)});
    }
    for (int i = 0; i < Processes; ++i) {
        QProcess& writer = *writers[i];
        ASSERT_TRUE(writer.waitForFinished(120000)) << "writer " << i;
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit) << "writer " << i;
        EXPECT_EQ(writer.exitCode(), 0) << "writer " << i;
    }

    for (int i = 0; i < Processes; ++i) {
        QList<NamedValue> values;
        ASSERT_EQ(registry.store().values(RegistryRoot::LocalMachine, "Writers\\" + QString::number(i), values),
                  RegistryStatus::Ok);
        EXPECT_EQ(values.size(), Rounds * Writes) << "writer " << i;
    }
}

} // namespace
} // namespace zl::platform
