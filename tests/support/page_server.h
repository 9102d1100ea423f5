#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <functional>

namespace zl::test {

// A small web server on 127.0.0.1 and a free port, serving fixed pages by path whatever the host name; as a
// browser's proxy too. A page's query is not looked at.
class PageServer final : public QObject {
    Q_OBJECT
public:
    PageServer();

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port><path>"
    QString address(const QString& path) const;
    void addPage(const QString& path, const QByteArray& contentType, const QByteArray& body);
    // A page made for each request from its query (what follows "?"), given as text/plain.
    using Answer = std::function<QByteArray(const QString& query)>;
    void addAnswer(const QString& path, Answer answer);

private:
    void answer(QTcpSocket* socket);

    struct Page {
        QByteArray contentType;
        QByteArray body;
    };
    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QHash<QString, Answer> m_answers;
};

} // namespace zl::test
