#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Json.h"

// A backend call that reached no acceptable answer: the HTTP status (0 when the answer was not an
// HTTP answer, or when an endpoint rejected a well-formed answer) and the path it was sent to (or,
// for a rejected answer, a short name). Callers tell failures apart by `status` alone.
class ApiFailure : public std::exception
{
public:
    ApiFailure(int status, QString path);

    int status;
    QString path;

    // The path, " → " and the status, e.g. "/api/mobile/sync → 500".
    QString text() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const ApiFailure &a, const ApiFailure &b)
    {
        return a.status == b.status && a.path == b.path;
    }

private:
    QByteArray m_utf8;
};

// The backend client: stateless, every call signed with the hosted session's access token.
namespace API {

using Failure = ApiFailure;

// Sends `method` to `path` (absolute, beginning with "/", query included) under the backend base
// URL, with the bearer token of the current hosted session and, when `body` is given, that JSON
// text. Returns the body of a 2xx answer (possibly empty). Throws: the session query's failure
// (nothing is sent), TransportError when no answer came, ApiFailure for any other answer.
QCoro::Task<QByteArray> request(QString path, QByteArray method = "GET",
                                std::optional<QByteArray> body = std::nullopt);

// GET `path` and decode the answer with T::fromJson (throws DecodeError on a bad answer).
template<class T>
QCoro::Task<T> get(QString path)
{
    const QByteArray bytes = co_await request(std::move(path), "GET", std::nullopt);
    co_return T::fromJson(Json::parseObject(bytes));
}

// Escapes a value for use after "=" in a query: everything outside the query-allowed characters,
// and "&", "=", "+" and ":", becomes %XX of its UTF-8 bytes.
QString queryEscape(const QString &value);

} // namespace API

// The endpoints are part of the same namespace; one include gives the whole client.
#include "core/ApiEndpoints.h"
