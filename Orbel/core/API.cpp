#include "core/API.h"

#include <QNetworkRequest>
#include <QUrl>

#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/Network.h"

using namespace std::chrono_literals;

ApiFailure::ApiFailure(int status, QString path)
    : status(status), path(std::move(path)), m_utf8(text().toUtf8())
{
}

QString ApiFailure::text() const
{
    return path + QStringLiteral(" \u2192 ") + QString::number(status);
}

namespace API {

QCoro::Task<QByteArray> request(QString path, QByteArray method, std::optional<QByteArray> body)
{
    // No session, no request: the session query's failure goes to the caller as it is.
    const HostedSession session = co_await hostedClient().session();

    // The path is absolute: it replaces any path of the base URL and keeps its own query.
    const QUrl relative(path, QUrl::StrictMode);
    const QUrl url = Config::apiURL().resolved(relative);
    if (!relative.isValid() || !url.isValid())
        throw ApiFailure(0, path);

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + session.accessToken.toUtf8());
    QByteArray payload;
    if (body) {
        payload = *body;
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    const Network::Reply reply = co_await Network::send(request, method, payload, 300s);
    if (!reply.isHttp || reply.status < 200 || reply.status > 299)
        throw ApiFailure(reply.isHttp ? reply.status : 0, path);
    co_return reply.body;
}

QString queryEscape(const QString &value)
{
    // RFC 3986's query characters less the ones that would split or re-read a query value.
    static const QByteArray kept = QByteArrayLiteral("-._~!$'()*,;@/?");
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(kept));
}

} // namespace API
