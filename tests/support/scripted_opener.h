#pragma once

#include "support/page_server.h"

#include <QByteArrayList>
#include <optional>

namespace zl::test {

// An opener page on the page server, at "/opener.html", that runs every script the test hands it and tells,
// on each of its requests, which of the windows its scripts gave back have closed since. A script may also
// tell a figure of its own ("/figure?value=..."), as a page's own clock measures it.
class ScriptedOpener {
public:
    explicit ScriptedOpener(PageServer& server);

    QString address() const { return m_server.address("/opener.html"); }
    // Whether the page has asked for a script yet: it has loaded and runs.
    bool isPolling() const { return m_polled; }

    // Runs the script in the opener; gives the index of the window it gave back, when it gave one.
    std::optional<qsizetype> run(const QString& script);
    // Whether the opener sees that window closed, waiting for that until the timeout.
    bool closed(qsizetype index, int timeoutMs = 15000) const;
    // The figures the scripts told, oldest first.
    const QList<double>& figures() const { return m_figures; }

private:
    PageServer& m_server;
    QByteArrayList m_scripts;
    QString m_closed;
    QList<double> m_figures;
    bool m_polled = false;
};

} // namespace zl::test
