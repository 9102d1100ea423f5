#include "platform/session/xembed_tray_watch.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace zl::platform {

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply)
{
    return {reply, &std::free};
}

xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
        if (i == screenNumber)
            return screens.data->root;
    }
    return XCB_NONE;
}

} // namespace

XembedTrayWatch::XembedTrayWatch(QObject* parent) : TrayHostWatch(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_window_t root = rootOf(m_connection, screenNumber);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
    const auto atom = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr));
    if (root == XCB_NONE || !atom)
        return;
    // Without XFixes (no X server of this century) the tray found now is all that is known.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        m_firstEvent = xfixes->first_event;
        // The extension takes requests only once its version has been asked.
        owned(xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 1, 0), nullptr));
        // Watched first, then read: a change in between is not lost.
        xcb_xfixes_select_selection_input(m_connection, root, atom->atom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    const auto owner = owned(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr));
    setPresent(owner && owner->owner != XCB_NONE);
    if (!m_firstEvent)
        return;

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XembedTrayWatch::readEvents);
    // Events that came in with the replies above are already read from the socket.
    readEvents();
}

XembedTrayWatch::~XembedTrayWatch()
{
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void XembedTrayWatch::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const auto freed = owned(event);
        if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
            setPresent(reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event)->owner != XCB_NONE);
    }
    // A display that has gone takes its tray with it.
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        setPresent(false);
    }
}

} // namespace zl::platform
