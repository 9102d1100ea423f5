#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>

namespace zl::test {

// A small web server on 127.0.0.1 and a free port, serving fixed pages by path whatever the host name.
class PageServer final : public QObject {
    Q_OBJECT
public:
    PageServer();

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port><path>"
    QString address(const QString& path) const;
    void addPage(const QString& path, const QByteArray& contentType, const QByteArray& body);

private:
    void answer(QTcpSocket* socket);

    struct Page {
        QByteArray contentType;
        QByteArray body;
    };
    QTcpServer m_server;
    QHash<QString, Page> m_pages;
};

} // namespace zl::test
