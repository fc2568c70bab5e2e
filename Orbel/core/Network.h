#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>

#include <qcoro/qcorotask.h>

#include "core/BodyBounds.h"
#include "core/TransportError.h"

// The one HTTP stack of the process. Every call the app makes goes through `send`, so the cache and
// redirect rules below hold everywhere:
// - a request that carries "Authorization" is never written to the disk cache;
// - a redirect is followed only to the same origin (scheme, host and port), so a bearer token
//   never travels to another server.
namespace Network {

struct Reply
{
    bool isHttp = false;     // false when the answer did not come from an HTTP server (file:, data:)
    int status = 0;          // the HTTP status, 0 when `isHttp` is false
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // The value of a header, matched without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

constexpr std::chrono::milliseconds defaultTimeout{60'000};

// The process-wide manager, created on first use on the GUI thread and living until the
// application object goes. Disk cache 512 MiB under the cache folder.
QNetworkAccessManager &manager();

// Aborts `reply` once its body passes the bound of `kind` (of ErrorBody while the status is an
// error), checked as the body streams in, with one line in the log naming only the host. A reply
// aborted so ends with OperationCanceledError and `droppedTooLarge`. Works on any thread's reply.
void bound(QNetworkReply *reply, BodyKind kind);
bool droppedTooLarge(const QNetworkReply *reply);

// Sends the request and waits for the whole answer. Any HTTP answer, whatever its status, comes
// back as a Reply; a transfer that ends without an answer throws TransportError. The time-out is
// the longest the transfer may stay idle. An answer whose body grows past the bound of its `kind`
// (of ErrorBody when the status is an error) is aborted as it streams in, logged with its host only,
// and throws TransportError (UnknownContentError) as well.
QCoro::Task<Reply> send(QNetworkRequest request, QByteArray verb = "GET", QByteArray body = {},
                        std::chrono::milliseconds timeout = defaultTimeout, BodyKind kind = BodyKind::Answer);

} // namespace Network
