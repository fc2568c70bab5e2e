#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the hosted service: no session to use, or an answer it refused or that could not be
// read. `status` is the HTTP status (0 when there was no HTTP answer to speak of); `message` is the
// service's own explanation or ours, never a token.
class HostedError : public std::exception
{
public:
    enum class Kind {
        sessionMissing,   // no session stored, or the stored one can no longer be refreshed
        http,             // a non-2xx answer
        decode,           // a 2xx answer that does not have the expected shape
    };

    HostedError(Kind kind, int status, QString message)
        : kind(kind), status(status), message(std::move(message)), m_utf8(text().toUtf8()) {}

    Kind kind;
    int status;
    QString message;

    QString text() const
    {
        return status ? QStringLiteral("%1 (%2)").arg(message).arg(status) : message;
    }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QByteArray m_utf8;
};
