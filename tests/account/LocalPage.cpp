/*
 * Answers each loopback connection once with a canned reply and then closes it. Everything runs on
 * signals, so the thread that owns the object must be running an event loop.
 */
#include "LocalPage.h"

#include <QTcpSocket>

LocalPage::LocalPage(QObject *parent)
    : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LocalPage::serve(const QByteArray &path, const QByteArray &head, const QByteArray &body)
{
    m_pages.insert(path, {head, body});
}

QUrl LocalPage::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
}

void LocalPage::answer(QTcpSocket *socket)
{
    // Peeking leaves the bytes in the socket, so a request head that arrives in pieces is looked
    // at again from its start on the next readyRead.
    const QByteArray request = socket->peek(8192);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    // "GET /a HTTP/1.1" splits into three parts, and the second, /a, is looked up exactly as sent.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray path = line.size() > 1 ? line.at(1) : QByteArray();
    const auto page = m_pages.value(path, {"HTTP/1.1 404 Not Found\r\nContent-Type: text/plain", "missing"});
    QByteArray reply = page.first;
    reply += "\r\nContent-Length: " + QByteArray::number(page.second.size());
    reply += "\r\nConnection: close\r\n\r\n" + page.second;
    socket->write(reply);
    socket->disconnectFromHost();
}
