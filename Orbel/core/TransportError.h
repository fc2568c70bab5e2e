#pragma once

#include <QNetworkReply>
#include <QString>

#include <exception>

// A request that got no answer at all: no connection, a time-out, a cancelled or refused transfer.
// The message names the failure and the host, never the path, the query or any header, so that it
// can be shown or logged without leaking a token.
class TransportError : public std::exception
{
public:
    TransportError(QNetworkReply::NetworkError code, QString message)
        : m_code(code), m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    QNetworkReply::NetworkError code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_message;
    QByteArray m_utf8;
};
