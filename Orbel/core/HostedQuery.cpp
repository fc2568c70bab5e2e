/*
 * Builds one table request step by step and sends it with the client's current session. Each
 * builder call changes the method, the body, the query pairs or the header lists and returns the
 * same object, so calls can be chained. Column names and values are percent-encoded as they enter
 * the query, so pathAndQuery only has to join the pairs. execute copies what it needs, waits for a
 * session, puts the URL and headers together, and turns a non-2xx answer into a HostedError; count
 * goes through it and keeps just the total.
 */
#include "core/HostedQuery.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include "core/HostedClient.h"
#include "core/Network.h"

using namespace std::chrono_literals;

namespace {

constexpr auto tableTimeout = 60s;

// Blanks outside double quotes mean nothing to PostgREST's column list; drop them as its clients do.
QString compactColumns(const QString &columns)
{
    // For example, a, "b c" becomes a,"b c": the blank after the comma goes, the one inside the
    // quotes stays because it is part of the name.
    QString result;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c.isSpace() && !quoted)
            continue;
        result.append(c);
    }
    return result;
}

} // namespace

HostedQuery::HostedQuery(HostedClient *client, QString table)
    : m_client(client), m_table(std::move(table))
{
}

QString HostedQuery::encodeValue(const QString &value)
{
    // Everything but the unreserved characters: a value can never add a filter ("&"), end a list
    // (","), start a new operator (".") in a way the server re-reads, or carry a "#".
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

HostedQuery &HostedQuery::select(const QString &columns, Count count, bool head)
{
    // Only a read may switch between GET and HEAD; after insert, update or remove the method
    // stays, and the call just adds the column list.
    if (m_method == "GET" || m_method == "HEAD")
        m_method = head ? "HEAD" : "GET";
    // The list's own syntax (commas, renames, embedded selects, casts) stays readable; anything
    // else is encoded.
    const QString list = QString::fromLatin1(compactColumns(columns).toUtf8().toPercentEncoding(",*():!."));
    m_query.append({QStringLiteral("select"), list});
    if (count == Count::exact)
        m_prefer.append("count=exact");
    return *this;
}

HostedQuery &HostedQuery::insert(const QJsonValue &rows)
{
    m_method = "POST";
    // A value that is not an array goes through toObject, so anything but an object becomes "{}".
    m_body = rows.isArray() ? QJsonDocument(rows.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(rows.toObject()).toJson(QJsonDocument::Compact);
    return *this;
}

HostedQuery &HostedQuery::update(const QJsonObject &values)
{
    m_method = "PATCH";
    m_body = QJsonDocument(values).toJson(QJsonDocument::Compact);
    m_prefer.append("return=representation");
    return *this;
}

HostedQuery &HostedQuery::remove()
{
    m_method = "DELETE";
    m_prefer.append("return=representation");
    return *this;
}

HostedQuery &HostedQuery::eq(const QString &column, const QString &value)
{
    // The operator is added after encoding, so its dot is the one this code wrote: eq("name",
    // "a&b,c") gives name=eq.a%26b%2Cc.
    m_query.append({encodeValue(column), QStringLiteral("eq.") + encodeValue(value)});
    return *this;
}

HostedQuery &HostedQuery::order(const QString &column, bool ascending)
{
    const QString term = encodeValue(column) + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    // Later calls extend the existing term instead of adding a second "order" pair, so the call
    // order is the sort priority: order("a").order("b", false) gives order=a.asc,b.desc.
    for (auto &[key, value] : m_query) {
        if (key == QLatin1String("order")) {
            value += QStringLiteral(",") + term;
            return *this;
        }
    }
    m_query.append({QStringLiteral("order"), term});
    return *this;
}

HostedQuery &HostedQuery::range(qint64 from, qint64 to)
{
    m_query.append({QStringLiteral("offset"), QString::number(from)});
    // Both ends are included, hence the + 1: range(25, 49) gives offset=25 and limit=25.
    m_query.append({QStringLiteral("limit"), QString::number(to - from + 1)});
    return *this;
}

HostedQuery &HostedQuery::single()
{
    m_accept = "application/vnd.pgrst.object+json";
    return *this;
}

QByteArray HostedQuery::method() const
{
    return m_method;
}

QString HostedQuery::pathAndQuery() const
{
    QString path = QStringLiteral("/rest/v1/") + encodeValue(m_table);
    QStringList pairs;
    for (const auto &[key, value] : m_query)
        pairs.append(key + QLatin1Char('=') + value);
    if (!pairs.isEmpty())
        path += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    return path;
}

QList<QPair<QByteArray, QByteArray>> HostedQuery::headers() const
{
    QList<QPair<QByteArray, QByteArray>> result;
    using Header = QPair<QByteArray, QByteArray>;
    result.append(Header("Accept", m_accept.isEmpty() ? QByteArrayLiteral("application/json") : m_accept));
    if (!m_body.isEmpty())
        result.append(Header("Content-Type", "application/json"));
    // All preferences share one header, for example "count=exact,return=representation".
    if (!m_prefer.isEmpty())
        result.append(Header("Prefer", m_prefer.join(',')));
    return result;
}

QCoro::Task<HostedResult> HostedQuery::execute() const
{
    // Copies: the query may be a temporary of the caller's expression.
    const QByteArray method = m_method;
    const QByteArray body = m_body;
    const QString pathAndQuery = this->pathAndQuery();
    const auto extraHeaders = headers();
    QPointer<HostedClient> client(m_client);

    const HostedSession session = co_await client->session();
    // The client may have been destroyed while the session was awaited or refreshed; the QPointer
    // is null then, and the URL and key below could not be read.
    if (!client)
        throw HostedError(HostedError::Kind::sessionMissing, 0, QStringLiteral("client gone"));

    QUrl url = client->projectURL();
    QString base = url.path();
    // A project path of "/" or "/x/" must not produce a double slash, since pathAndQuery starts
    // with one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The first "?" is the separator, because one in the table name was encoded as %3F.
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    // StrictMode takes the percent sequences as already encoded; setPath's default mode would
    // encode the "%" again and turn %2C into %252C.
    url.setPath(base + pathAndQuery.left(mark < 0 ? pathAndQuery.size() : mark), QUrl::StrictMode);
    if (mark >= 0)
        url.setQuery(pathAndQuery.mid(mark + 1), QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setRawHeader("apikey", client->apiKey().toUtf8());
    request.setRawHeader("Authorization", "Bearer " + session.accessToken.toUtf8());
    for (const auto &[name, value] : extraHeaders)
        request.setRawHeader(name, value);

    const Network::Reply reply = co_await Network::send(request, method, body, tableTimeout);
    // The client is not touched after this wait, as refusalText is static. The tokens to blank
    // come from the local session, which is the one this request was sent with, even if the client
    // has refreshed since.
    if (!reply.isHttp || reply.status < 200 || reply.status > 299)
        throw HostedError(HostedError::Kind::http, reply.status,
                          HostedClient::refusalText(reply.body, {session.accessToken, session.refreshToken}));

    HostedResult result;
    result.status = reply.status;
    result.body = reply.body;
    // "Content-Range: 0-24/3573" or "*/0": the total follows the slash.
    const QByteArray range = reply.header("Content-Range");
    const qsizetype slash = range.lastIndexOf('/');
    if (slash >= 0) {
        bool ok = false;
        const qint64 total = range.mid(slash + 1).toLongLong(&ok);
        if (ok)
            result.count = total;
    }
    co_return result;
}

QCoro::Task<qint64> HostedQuery::count() const
{
    const HostedResult result = co_await execute();
    co_return result.count.value_or(0);
}
