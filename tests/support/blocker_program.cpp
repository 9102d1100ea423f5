#include "support/blocker_program.h"

#include "stores/default_registry.h"
#include "stores/general2_registry.h"
#include "stores/program_names.h"
#include "support/recording_message_boxes.h"

namespace zl::test {

BlockerProgram::BlockerProgram(const QString& program, std::int32_t storedSwitch, quint16 browserPort)
{
    RecordingMessageBoxes messages;
    const stores::General2 registry(m_registry.store(), messages);
    stores::createDefaultKeys(m_registry.store());
    registry.SetDwordValue(stores::SoftwareKey, "NoPopup", storedSwitch);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZEPHLANE_REGISTRY", m_registry.path());
    environment.insert("ZEPHLANE_BROWSER_PORT", QString::number(browserPort));
    environment.insert("XDG_DATA_HOME", m_data.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(program, {"/HIDE"});
    m_process.waitForStarted();
}

BlockerProgram::~BlockerProgram()
{
    m_process.endGroup(SIGKILL);
}

} // namespace zl::test
