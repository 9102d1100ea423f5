// MainWindow's pop-up blocker switch: the stored state, its picture on the NoPopup button, and the blocker that
// follows it and this window's state.

#include "shell/main_window.h"

#include "popup/popup_blocker.h"
#include "popup/popup_switch.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "widgets/image_list.h"

#include <QLabel>
#include <QToolButton>

namespace zl::shell {

namespace {

constexpr int PopupOnPicture = 15;
constexpr int PopupOffPicture = 14;

} // namespace

void MainWindow::readPopupBlockerState()
{
    // A value that cannot be read starts the blocker on, as for 1.
    const std::optional<bool> on = m_registry.GetDwordValue(stores::SoftwareKey, popup::SwitchValueName).equals(1);
    m_popupBlockerOn = on.value_or(true) ? 1 : 0;
    showPopupBlockerPicture();
    updatePopupBlocker();
}

void MainWindow::togglePopupBlocker()
{
    const popup::ToggledSwitch toggled = popup::ToggleNoPopup(m_registry);
    m_popupBlockerOn = toggled.now;
    // The switch holds for this run all the same; the user learns why it will not come back at the next start.
    if (!toggled.stored)
        tellRefusedSetting();
    showPopupBlockerPicture();
    updatePopupBlocker();
}

void MainWindow::showPopupBlockerPicture()
{
    const QIcon picture = widgets::buttonPicture(m_popupBlockerOn == 1 ? PopupOnPicture : PopupOffPicture);
    if (!picture.isNull())
        m_popupSwitchButton->setIcon(picture);
}

void MainWindow::setPopupBlocker(popup::PopupBlocker* blocker)
{
    m_popupBlocker = blocker;
    connect(blocker, &popup::PopupBlocker::awaitsBrowserChanged, this, &MainWindow::showPopupNotice);
    showPopupNotice();
    updatePopupBlocker();
}

// Either may come first: the blocker or the page that shows its notice.
void MainWindow::showPopupNotice()
{
    if (m_popupNoticeLabel)
        m_popupNoticeLabel->setVisible(m_popupBlocker && m_popupBlocker->awaitsBrowser());
}

void MainWindow::updatePopupBlocker()
{
    if (!m_popupBlocker)
        return;
    m_popupBlocker->setMainWindowEnabled(isEnabled() && !m_blockedByModal);
    m_popupBlocker->setOn(m_popupBlockerOn == 1);
}

} // namespace zl::shell
