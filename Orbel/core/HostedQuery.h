#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Json.h"

class HostedClient;

// The answer of a table request: its status, body and, for a counted request, the exact number of
// matching rows (from "Content-Range").
struct HostedResult
{
    int status = 0;
    QByteArray body;
    std::optional<qint64> count;
};

// One PostgREST request, built step by step and sent with `execute` (or one of the decoding
// shortcuts). Filter values are always percent-encoded, so a value can never add a filter or
// change the operator.
//
//   auto rows = co_await hostedClient().from("pinned_playlists")
//                   .select("source").order("pinned_at").rows<PinRow>();
class HostedQuery
{
public:
    enum class Count { none, exact };

    HostedQuery(HostedClient *client, QString table);

    // Reads `columns` ("a, b" or "*"); `head` asks for no rows (use with `Count::exact`).
    HostedQuery &select(const QString &columns = QStringLiteral("*"), Count count = Count::none,
                        bool head = false);
    // Inserts one row (an object) or several (an array). The inserted rows are not sent back.
    HostedQuery &insert(const QJsonValue &rows);
    // Updates the rows the filters match with `values`; the changed rows are sent back.
    HostedQuery &update(const QJsonObject &values);
    // Deletes the rows the filters match; the deleted rows are sent back.
    HostedQuery &remove();

    HostedQuery &eq(const QString &column, const QString &value);
    HostedQuery &order(const QString &column, bool ascending = true);
    // Rows `from` to `to`, both included, counted from 0.
    HostedQuery &range(qint64 from, qint64 to);
    // Exactly one row, answered as an object; none or several fail with status 406.
    HostedQuery &single();

    // What would be sent: the method, the path and query under the project URL, the extra headers.
    QByteArray method() const;
    QString pathAndQuery() const;
    QList<QPair<QByteArray, QByteArray>> headers() const;
    QByteArray body() const { return m_body; }

    // Sends the request with the current session. Throws the session's failure, TransportError, or
    // HostedError for a non-2xx answer.
    QCoro::Task<HostedResult> execute() const;

    // Decoded answers (DecodeError when the rows do not have the expected shape).
    template<class Row>
    QCoro::Task<QList<Row>> rows() const
    {
        const QString table = m_table;   // `this` may be gone once the request has been sent
        const HostedResult result = co_await execute();
        co_return Json::decodeList<Row>(Json::parseArray(result.body), table);
    }
    template<class Row>
    QCoro::Task<Row> row() const
    {
        const HostedResult result = co_await execute();
        co_return Row::fromJson(Json::parseObject(result.body));
    }
    // The exact count of a counted request; 0 when the answer carries none.
    QCoro::Task<qint64> count() const;

private:
    static QString encodeValue(const QString &value);

    HostedClient *m_client;
    QString m_table;
    QByteArray m_method = "GET";
    QList<QPair<QString, QString>> m_query;   // already encoded
    QList<QByteArray> m_prefer;
    QByteArray m_accept;
    QByteArray m_body;
};
