#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP server on loopback that answers each path with a canned response, for pages a web
// view has to load in tests.
class LocalPage : public QObject
{
public:
    explicit LocalPage(QObject *parent = nullptr);

    // Answers GET path with the given raw status line and headers (without the blank line) and body.
    void serve(const QByteArray &path, const QByteArray &head, const QByteArray &body = {});
    QUrl url(const QByteArray &path) const;

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QByteArray, QPair<QByteArray, QByteArray>> m_pages;
};
