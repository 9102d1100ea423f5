// zephlane-popup-host: the browsers' native messaging host for the pop-up blocker. A browser starts it
// when its extension connects, and ends it by closing its input. It passes the extension's reports, each
// checked, to the running program over the program's channel, and the program's commands back; it tells
// the extension whether the program is there. Nothing but messages is ever written to standard output.
#include "platform/browser/browser_reports.h"
#include "platform/browser/native_messaging.h"
#include "platform/browser/popup_channel.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zl::platform;

namespace {

constexpr size_t ReadChunk = 16 * 1024;

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::send(fd, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
        const ssize_t written =
            wrote < 0 && errno == ENOTSOCK ? ::write(fd, bytes.constData() + done, bytes.size() - done) : wrote;
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Reads what is there; false at end of input or on failure.
bool readInto(int fd, FrameReader& reader)
{
    char chunk[ReadChunk];
    ssize_t got;
    do
        got = ::read(fd, chunk, sizeof chunk);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    reader.append(QByteArrayView(chunk, got));
    return true;
}

class Host {
public:
    Host() : m_path(popupChannelPath()) {}

    int run()
    {
        const QString folder = popupChannelFolder();
        m_watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (!folder.isEmpty() && m_watch >= 0)
            ::inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
        if (!tryProgram() && !tell(programPresence(false)))
            return 1;
        for (;;) {
            pollfd watched[3] = {{STDIN_FILENO, POLLIN, 0}, {m_program, POLLIN, 0}, {m_watch, POLLIN, 0}};
            if (::poll(watched, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            if (watched[0].revents && !fromBrowser())
                return m_fromBrowser.broken() ? 1 : 0;
            if (m_program >= 0 && watched[1].revents && !fromProgram())
                return 1;
            if (watched[2].revents) {
                char events[4096];
                while (::read(m_watch, events, sizeof events) > 0) {
                }
                if (m_program < 0 && tryProgram() == false && errno != ECONNREFUSED && errno != ENOENT)
                    std::fprintf(stderr, "zephlane-popup-host: %s\n", strerror(errno));
            }
        }
    }

private:
    bool tell(const QByteArray& json) { return writeAll(STDOUT_FILENO, frameMessage(json)); }

    bool tryProgram()
    {
        if (m_path.isEmpty())
            return false;
        m_program = connectToPopupChannel(m_path);
        if (m_program < 0)
            return false;
        if (!peerIsSameUser(m_program)) {
            std::fprintf(stderr, "zephlane-popup-host: the channel is held by another account\n");
            leaveProgram();
            return false;
        }
        return tell(programPresence(true));
    }

    void leaveProgram()
    {
        if (m_program >= 0)
            ::close(m_program);
        m_program = -1;
        m_fromProgram = FrameReader();
    }

    // False when the browser has gone or broke the framing.
    bool fromBrowser()
    {
        if (!readInto(STDIN_FILENO, m_fromBrowser))
            return false;
        while (const std::optional<QByteArray> message = m_fromBrowser.next()) {
            if (!parseBrowserReport(*message)) {
                std::fprintf(stderr, "zephlane-popup-host: a message that is no report was left out\n");
                continue;
            }
            if (m_program >= 0 && !writeAll(m_program, frameMessage(*message)))
                programGone();
        }
        return !m_fromBrowser.broken();
    }

    // False when the browser can no longer be told anything.
    bool fromProgram()
    {
        if (!readInto(m_program, m_fromProgram))
            return programGone();
        while (const std::optional<QByteArray> message = m_fromProgram.next()) {
            if (const std::optional<qint64> tab = parseCloseCommand(*message); tab && !tell(closeCommand(*tab)))
                return false;
        }
        return !m_fromProgram.broken() || programGone();
    }

    bool programGone()
    {
        leaveProgram();
        return tell(programPresence(false));
    }

    const QString m_path;
    int m_program = -1;
    int m_watch = -1;
    FrameReader m_fromBrowser;
    FrameReader m_fromProgram;
};

} // namespace

int main()
{
    return Host().run();
}
