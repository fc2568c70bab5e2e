// The hosted project as its clients see it: GoTrue's session paths under "/auth/v1" and a PostgREST
// subset under "/rest/v1" over the four tables of the app. Every request needs the project's public
// key in "apikey"; table requests act for the user of the bearer token and reach only that user's
// rows (the row-level security of the real project). A bearer that is the public key itself is the
// anonymous role: it reads nothing and writes nothing.

#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// The status is the HTTP status, while the code is the text clients read in the body. The details
// come last so that an error can be written with three values and leave them empty.
struct PgError {
    int status;
    QString code;
    QString message;
    QString details;
};

// Empty details and the hint are sent as JSON null, so the four keys are present in every error
// body.
void pgError(httplib::Response &response, const PgError &error)
{
    Reply::json(response, QJsonObject{
        {"code", error.code}, {"message", error.message},
        {"details", error.details.isEmpty() ? QJsonValue() : QJsonValue(error.details)}, {"hint", QJsonValue()},
    }, error.status);
}

// The session paths use another error shape than the tables: here "code" is a number that repeats
// the HTTP status, and the text code sits in "error_code".
void authError(httplib::Response &response, int status, const QString &errorCode, const QString &message)
{
    Reply::json(response, QJsonObject{{"code", status}, {"error_code", errorCode}, {"msg", message}}, status);
}

// The gateway in front of the project refuses requests without the right public key.
bool checkKey(Service &service, const httplib::Request &request, httplib::Response &response)
{
    // On false the answer has already been written, so the caller must return without touching the
    // response again. A missing key and a wrong one both give 401 but differ in their message.
    if (!request.has_header("apikey")) {
        Reply::json(response, QJsonObject{{"message", "No API key found in request"}, {"hint", "No `apikey` request header or url param was found."}}, 401);
        return false;
    }
    // The setting is read for each request and compared exactly, including case.
    if (QString::fromStdString(request.get_header_value("apikey")) != service.state().setting("supabaseKey").toString()) {
        Reply::json(response, QJsonObject{{"message", "Invalid API key"}, {"hint", "Double check your Supabase `anon` or `service_role` API key."}}, 401);
        return false;
    }
    return true;
}

// Both forms of the expiry are sent, the lifetime and the point in time, and the user object is
// looked up at this moment from the id in the tokens.
QJsonObject sessionJson(StandinState &state, const HostedStore::Tokens &tokens)
{
    return QJsonObject{
        {"access_token", tokens.accessToken}, {"token_type", "bearer"}, {"expires_in", tokens.expiresIn},
        {"expires_at", tokens.expiresAt}, {"refresh_token", tokens.refreshToken},
        {"user", state.hosted().userJson(tokens.userId)},
    };
}

// A missing token and a refused one both come back as nullopt. Handlers that must tell them apart
// test the bearer for emptiness first, answering 401 for the one and 403 for the other.
std::optional<HostedStore::Caller> bearerCaller(Service &service, const httplib::Request &request)
{
    const QString token = Reply::bearer(request);
    if (token.isEmpty())
        return std::nullopt;
    return service.state().hosted().caller(token);
}

// ---- PostgREST ---------------------------------------------------------------------------------

struct Filter {
    // One condition from the query string: "duration=not.gte.200" becomes column "duration", op
    // "gte", value "200" and negate true. The value stays text until compareValues() sees the
    // stored type.
    QString column;
    QString op;
    QString value;
    bool negate = false;
};

// One sort column. The place of nulls is kept apart from the direction, since a client may set
// either without the other.
struct OrderTerm {
    QString column;
    bool ascending = true;
    bool nullsFirst = false;
};

struct TableRequest {
    // Must be set before parseRequest() runs, because column names are checked against it.
    const HostedStore::Table *table = nullptr;
    QStringList select;            // empty: every column
    QList<Filter> filters;
    QList<OrderTerm> order;
    qint64 offset = 0;
    // -1 means no limit. A client cannot send it, as negative numbers are refused, and 0 is a real
    // limit that yields no rows.
    qint64 limit = -1;
    // Decides whether the total appears in "Content-Range", and with it whether a partial page
    // answers 206.
    bool countExact = false;
    bool representation = false;
    bool mergeDuplicates = false;
    // The client wants one bare object instead of an array; any other row count is then an error.
    bool single = false;
};

QString unknownColumn(const HostedStore::Table &table, const QString &column)
{
    return QStringLiteral("column %1.%2 does not exist").arg(table.name, column);
}

// Returns the first error found, or nullopt on success. After an error the parsed request may be
// half filled and must not be used. The parameters form a multimap, so a column given twice, as in
// "year=gte.1990&year=lt.2000", yields two filters that must both hold.
std::optional<PgError> parseRequest(const httplib::Request &request, TableRequest &parsed)
{
    const HostedStore::Table &table = *parsed.table;
    for (const auto &[rawKey, rawValue] : request.params) {
        const QString key = QString::fromStdString(rawKey);
        const QString value = QString::fromStdString(rawValue);
        if (key == QLatin1String("select")) {
            // Each column is taken by value because the steps below strip it down to the bare
            // name.
            for (QString column : value.split(',', Qt::SkipEmptyParts)) {
                column = column.trimmed();
                // Drops an alias: "name:title" reads the column "title", and the answer uses the
                // column's own name. The test for "::" keeps a cast such as "year::text" from
                // being taken for an alias.
                if (const qsizetype colon = column.indexOf(':'); colon >= 0 && !column.contains("::"))
                    column = column.mid(colon + 1);
                // The cast itself is dropped, so the value keeps its stored JSON type.
                if (const qsizetype cast = column.indexOf("::"); cast >= 0)
                    column = column.left(cast);
                if (column.startsWith('"') && column.endsWith('"') && column.size() >= 2)
                    column = column.mid(1, column.size() - 2);
                // A star expands in place and may stand beside named columns. Repeats do no harm,
                // because the projection writes into an object keyed by name.
                if (column == QLatin1String("*")) {
                    parsed.select.append(table.columns);
                    continue;
                }
                if (!table.columns.contains(column))
                    return PgError{400, "42703", unknownColumn(table, column)};
                parsed.select.append(column);
            }
        } else if (key == QLatin1String("order")) {
            for (const QString &term : value.split(',', Qt::SkipEmptyParts)) {
                // A term reads "column.direction.nulls" with the last two optional:
                // "title.desc.nullslast" sorts downward and still puts nulls at the end.
                const QStringList parts = term.trimmed().split('.');
                OrderTerm order{parts.value(0)};
                if (!table.columns.contains(order.column))
                    return PgError{400, "42703", unknownColumn(table, order.column)};
                order.nullsFirst = false;
                // Remembers whether the client placed the nulls itself, as the default depends on
                // the direction, which is known only once all parts are read.
                bool nullsGiven = false;
                for (qsizetype i = 1; i < parts.size(); ++i) {
                    if (parts[i] == QLatin1String("asc"))
                        order.ascending = true;
                    else if (parts[i] == QLatin1String("desc"))
                        order.ascending = false;
                    else if (parts[i] == QLatin1String("nullsfirst"))
                        order.nullsFirst = nullsGiven = true;
                    else if (parts[i] == QLatin1String("nullslast"))
                        nullsGiven = true, order.nullsFirst = false;
                    else
                        return PgError{400, "PGRST100", QStringLiteral("failed to parse order (%1)").arg(value)};
                }
                // Ascending puts nulls last and descending puts them first, as if null were larger
                // than any value.
                if (!nullsGiven)
                    order.nullsFirst = !order.ascending;   // the database's default
                parsed.order.append(order);
            }
        } else if (key == QLatin1String("offset") || key == QLatin1String("limit")) {
            bool ok = false;
            // Text, overflow and negative numbers are refused rather than ignored, so a broken
            // page request cannot turn into a full listing.
            const qint64 number = value.toLongLong(&ok);
            if (!ok || number < 0)
                return PgError{400, "PGRST100", QStringLiteral("failed to parse %1 (%2)").arg(key, value)};
            (key == QLatin1String("offset") ? parsed.offset : parsed.limit) = number;
        } else if (key == QLatin1String("on_conflict") || key == QLatin1String("columns")) {
            // Accepted but without effect: which rows collide is decided by the table's own unique
            // columns in duplicateOf().
            continue;
        } else {
            // Any other parameter must be a filter on a column, so a misspelt option is reported
            // as an unknown column.
            if (!table.columns.contains(key))
                return PgError{400, "42703", unknownColumn(table, key)};
            Filter filter{key};
            QString rest = value;
            if (rest.startsWith(QLatin1String("not."))) {
                filter.negate = true;
                rest = rest.mid(4);
            }
            // Splits at the first dot only, so the value may contain dots itself: "eq.1.5" gives
            // op "eq" and value "1.5".
            const qsizetype dot = rest.indexOf('.');
            if (dot < 0)
                return PgError{400, "PGRST100", QStringLiteral("failed to parse filter (%1)").arg(value)};
            filter.op = rest.left(dot);
            filter.value = rest.mid(dot + 1);
            static const QStringList operators{"eq", "neq", "gt", "gte", "lt", "lte", "is", "in"};
            if (!operators.contains(filter.op))
                return PgError{400, "PGRST100", QStringLiteral("failed to parse filter (%1)").arg(value)};
            parsed.filters.append(filter);
        }
    }
    // A "Range: 0-9" header is PostgREST's other way to ask for rows.
    if (request.has_header("Range")) {
        // Both ends are inclusive: "0-9" gives offset 0 and limit 10, and "20-" sets offset 20 and
        // leaves the limit as it was. Read after the query string, the header overrides its
        // values. Text that does not fit the pattern is ignored.
        static const QRegularExpression rangePattern(QStringLiteral(R"(^(\d+)-(\d*)$)"));
        const auto match = rangePattern.match(QString::fromStdString(request.get_header_value("Range")).trimmed());
        if (match.hasMatch()) {
            parsed.offset = match.captured(1).toLongLong();
            // An end before the start, such as "5-3", would give -1, which stands for no limit;
            // the floor of 0 makes it an empty page.
            if (!match.captured(2).isEmpty())
                parsed.limit = std::max<qint64>(0, match.captured(2).toLongLong() - parsed.offset + 1);
        }
    }
    const QString prefer = QString::fromStdString(request.get_header_value("Prefer"));
    for (const QString &part : prefer.split(',', Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        // All three ways of counting give the exact total, since the rows are counted anyway.
        // Preferences not listed here are skipped without an error.
        if (item == QLatin1String("count=exact") || item == QLatin1String("count=planned") || item == QLatin1String("count=estimated"))
            parsed.countExact = true;
        else if (item == QLatin1String("return=representation"))
            parsed.representation = true;
        else if (item == QLatin1String("resolution=merge-duplicates"))
            parsed.mergeDuplicates = true;
    }
    parsed.single = QString::fromStdString(request.get_header_value("Accept")).contains("application/vnd.pgrst.object+json");
    return std::nullopt;
}

// The text form in which a stored value is compared with filter text. Whole numbers lose their
// decimals, so 3.0 becomes "3"; null, arrays and objects become an empty string.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number);
    }
    return {};
}

// Negative, zero or positive, as the stored value is below, equal to or above the given text. The
// comparison is numeric only when the stored value is a number and the text parses as one: stored
// 10 is above "9", but the stored string "10" is below it. Timestamps are compared as text too.
int compareValues(const QJsonValue &stored, const QString &given)
{
    if (stored.isDouble()) {
        bool ok = false;
        const double number = given.toDouble(&ok);
        if (ok)
            return stored.toDouble() < number ? -1 : stored.toDouble() > number ? 1 : 0;
    }
    return QString::compare(textOf(stored), given);
}

// Splits the value of an "in" filter at commas outside quotes: ("a,b",c) gives the two items a,b
// and c.
QStringList inList(const QString &value)
{
    QString inner = value;
    if (inner.startsWith('(') && inner.endsWith(')'))
        inner = inner.mid(1, inner.size() - 2);
    QStringList items;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == '"') {
            // Quotes switch the mode and are not kept, so an item loses them wherever they stand.
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < inner.size()) {
            // Inside quotes a backslash takes the next character literally, which lets an item
            // contain a quote.
            current.append(inner[++i]);
        } else if (c == ',' && !quoted) {
            items.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last item has no comma after it and is added here. An empty list "()" therefore gives
    // one empty item, not none.
    items.append(current);
    return items;
}

// True when every filter holds, so an empty list accepts each row. The caller must test the owner
// separately.
bool matches(const QJsonObject &row, const QList<Filter> &filters)
{
    for (const Filter &filter : filters) {
        const QJsonValue stored = row.value(filter.column);
        bool result = false;
        // "is" comes before the null test below because it is the one operator that can accept a
        // null. A column absent from the row counts as null, and true and false match real
        // booleans only, not the texts.
        if (filter.op == QLatin1String("is")) {
            const QString v = filter.value.toLower();
            result = v == QLatin1String("null") ? stored.isNull() || stored.isUndefined()
                   : v == QLatin1String("true") ? stored.isBool() && stored.toBool()
                   : v == QLatin1String("false") ? stored.isBool() && !stored.toBool() : false;
        } else if (stored.isNull() || stored.isUndefined()) {
            result = false;   // comparisons with null are never true
        } else if (filter.op == QLatin1String("in")) {
            // Each item is compared like an "eq" value, so a stored 1 matches the item "1.0".
            for (const QString &item : inList(filter.value))
                result = result || compareValues(stored, item) == 0;
        } else {
            const int order = compareValues(stored, filter.value);
            result = filter.op == QLatin1String("eq") ? order == 0
                   : filter.op == QLatin1String("neq") ? order != 0
                   : filter.op == QLatin1String("gt") ? order > 0
                   : filter.op == QLatin1String("gte") ? order >= 0
                   : filter.op == QLatin1String("lt") ? order < 0 : order <= 0;
        }
        // The filter holds when the result differs from negate: a plain filter needs true, a
        // "not." filter needs false. The first one that fails settles the row.
        if (result == filter.negate)
            return false;
    }
    return true;
}

// Sorts by the first term and uses later terms only for ties; rows equal in all terms keep the
// order they had in the store.
void sortRows(QList<QJsonObject> &rows, const QList<OrderTerm> &order)
{
    if (order.isEmpty())
        return;
    // Each row's sort values are read once, not at every comparison: a library of tens of
    // thousands of rows took minutes to page through otherwise.
    struct Key
    {
        bool null = false;
        bool number = false;
        double value = 0;
        QString text;
    };
    // Indexed as keys[row][term], with the terms in the order of the request; the comparison
    // relies on both indices.
    std::vector<std::vector<Key>> keys(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (const OrderTerm &term : order) {
            const QJsonValue x = rows[i].value(term.column);
            // For a value that is no number the double is 0, but it is never compared, because the
            // number flag decides which of the two forms is used.
            keys[size_t(i)].push_back({x.isNull() || x.isUndefined(), x.isDouble(), x.toDouble(), textOf(x)});
        }
    }
    // Row numbers are sorted in place of the rows, so the keys stay valid under their original
    // index while the order changes.
    std::vector<qsizetype> sorted(size_t(rows.size()));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&](qsizetype a, qsizetype b) {
        for (qsizetype t = 0; t < order.size(); ++t) {
            const OrderTerm &term = order[t];
            const Key &x = keys[size_t(a)][size_t(t)], &y = keys[size_t(b)][size_t(t)];
            // Nulls are placed before the direction is looked at, so "desc" does not turn them
            // round. Two nulls are a tie and pass on to the next term.
            if (x.null || y.null) {
                if (x.null && y.null)
                    continue;
                return x.null ? term.nullsFirst : !term.nullsFirst;
            }
            int c = 0;
            // Numbers are compared as numbers only when both sides are; a mixed pair falls back to
            // text.
            if (x.number && y.number)
                c = x.value < y.value ? -1 : x.value > y.value ? 1 : 0;
            else
                c = QString::compare(x.text, y.text);
            if (c != 0)
                return term.ascending ? c < 0 : c > 0;
        }
        // Equal rows must compare as false in both directions, or the sort's ordering requirement
        // would be broken.
        return false;
    });
    QList<QJsonObject> ordered;
    ordered.reserve(rows.size());
    for (qsizetype i : sorted)
        ordered.append(rows[i]);
    rows = std::move(ordered);
}

// A column missing from the stored row is sent as null, so each answered row has the same keys. An
// empty list stands for all columns of the table.
QJsonObject project(const QJsonObject &row, const QStringList &columns, const HostedStore::Table &table)
{
    QJsonObject out;
    for (const QString &column : columns.isEmpty() ? table.columns : columns)
        out.insert(column, row.value(column).isUndefined() ? QJsonValue() : row.value(column));
    return out;
}

void answerRows(httplib::Response &response, const TableRequest &parsed, const QList<QJsonObject> &rows, int status)
{
    if (parsed.single) {
        // The count is taken on the rows handed in, which for a read is the page: with "limit=1" a
        // request for a single object succeeds even if more rows match.
        if (rows.size() != 1) {
            pgError(response, {406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                               QStringLiteral("The result contains %1 rows").arg(rows.size())});
            return;
        }
        Reply::json(response, project(rows.first(), parsed.select, *parsed.table), status);
        response.set_header("Content-Type", "application/vnd.pgrst.object+json; charset=utf-8");
        return;
    }
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(project(row, parsed.select, *parsed.table));
    Reply::json(response, array, status);
}

// What a write answers: its error, else the written rows when the caller asked for them
// ("Prefer: return=representation"), else an empty body.
void answerWrite(httplib::Response &response, const TableRequest &parsed, const std::optional<PgError> &failure,
                 const QList<QJsonObject> &rows, int status, int emptyStatus)
{
    // An error brings its own status. Otherwise the first status goes with returned rows and the
    // second with an empty body, for example 200 and 204 for an update.
    if (failure)
        pgError(response, *failure);
    else if (parsed.representation)
        answerRows(response, parsed, rows, status);
    else
        Reply::empty(response, emptyStatus);
}

// Looks only at the columns the client sent, so it can check a partial update as well as a new
// row. Missing columns are left to checkRequired().
std::optional<PgError> checkValues(const HostedStore::Table &table, const QJsonObject &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!table.columns.contains(it.key()))
            return PgError{400, "PGRST204",
                           QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(it.key(), table.name)};
        // Null passes here, because whether a column may be null is another rule; any other value
        // must name a known provider.
        if (table.providerColumns.contains(it.key()) && !it.value().isNull()
            && !Providers::fromWire(it.value().toString()))
            return PgError{400, "23514",
                           QStringLiteral("new row for relation \"%1\" violates check constraint \"%1_%2_check\"").arg(table.name, it.key())};
    }
    return std::nullopt;
}

// Needs the finished row: after defaults for an insert, after the changes for an update. It
// refuses null and absent values but lets empty text through. Tables not listed require nothing.
std::optional<PgError> checkRequired(const HostedStore::Table &table, const QJsonObject &row)
{
    static const QHash<QString, QStringList> required{
        {"music_connections", {"provider"}},
        {"pinned_playlists", {"source"}},
        {"library_items", {"provider", "kind", "provider_item_id", "title"}},
    };
    for (const QString &column : required.value(table.name))
        if (row.value(column).isNull() || row.value(column).isUndefined())
            return PgError{400, "23502",
                           QStringLiteral("null value in column \"%1\" of relation \"%2\" violates not-null constraint").arg(column, table.name)};
    return std::nullopt;
}

// Index of the stored row that the new one collides with, or -1. Only rows of the same owner can
// collide, so the owner must already be filled in on the new row.
qsizetype duplicateOf(const HostedStore::Table &table, const HostedStore::Rows &rows, const QJsonObject &row)
{
    const bool keyedByOwner = table.owner == QLatin1String("id");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject &other = rows[i];
        if (other.value(table.owner) != row.value(table.owner))
            continue;
        // When the owner column is the id itself, a user has at most one row, and the owner match
        // above is enough.
        if (keyedByOwner)
            return i;
        // A table without unique columns collides on the row id alone.
        if (table.unique.isEmpty()) {
            if (row.contains("id") && other.value("id") == row.value("id"))
                return i;
            continue;
        }
        bool same = true;
        // All unique columns must agree; a difference in one of them makes it a new row.
        for (const QString &column : table.unique)
            same = same && other.value(column) == row.value(column);
        if (same)
            return i;
    }
    return -1;
}

// The checks run from the outside in: project key, table, bearer, query, then the method. Each
// failing step writes its answer and returns, so the first problem is the one reported.
void tableRoute(Service &service, const httplib::Request &request, httplib::Response &response)
{
    if (!checkKey(service, request, response))
        return;
    TableRequest parsed;
    const QString tableName = QString::fromStdString(request.matches[1]);
    parsed.table = HostedStore::table(tableName);
    if (!parsed.table) {
        pgError(response, {404, "PGRST205", QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(tableName)});
        return;
    }
    const HostedStore::Table &table = *parsed.table;

    // The bearer: a user's access token, or the public key (the anonymous role, also taken when no
    // "Authorization" comes at all). Anything else is refused, never read as anonymous.
    std::optional<HostedStore::Caller> caller;
    const QString bearer = Reply::bearer(request);
    if (request.has_header("Authorization") && bearer != service.state().setting("supabaseKey").toString()) {
        // An "Authorization" header without a bearer token leaves an empty string, which is
        // refused here without asking the store.
        caller = bearer.isEmpty() ? std::nullopt : service.state().hosted().caller(bearer);
        if (!caller) {
            pgError(response, {401, "PGRST301", "JWT expired"});
            response.set_header("WWW-Authenticate", "Bearer error=\"invalid_token\", error_description=\"JWT expired\"");
            return;
        }
    }
    // Parsed before the anonymous role is turned away from writes, so a malformed query answers
    // 400 whoever asks.
    if (const auto error = parseRequest(request, parsed)) {
        pgError(response, *error);
        return;
    }
    const QString userId = caller ? caller->userId : QString();
    const std::string &method = request.method;
    HostedStore &store = service.state().hosted();

    if (method == "GET" || method == "HEAD") {
        // The callback copies the matching rows out, and sorting and paging then work on those
        // copies, not on the store. Without a caller the list stays empty, so the anonymous role
        // gets an empty result instead of an error.
        QList<QJsonObject> rows = store.withRows(table.name, [&](HostedStore::Rows &all) {
            QList<QJsonObject> mine;
            if (caller)
                for (const QJsonObject &row : all)
                    if (row.value(table.owner).toString() == userId && matches(row, parsed.filters))
                        mine.append(row);
            return mine;
        });
        // Sorting must come before the cut, or each page would be ordered only within itself.
        sortRows(rows, parsed.order);
        const qint64 total = rows.size();
        // An offset past the end is pulled back to the total: with 5 rows and offset 8, from is 5,
        // the count is 0 and the range becomes "*".
        const qint64 from = std::min(parsed.offset, total);
        const qint64 count = parsed.limit < 0 ? total - from : std::min(parsed.limit, total - from);
        rows = rows.mid(from, count);
        const QString range = rows.isEmpty() ? QStringLiteral("*")
                                             : QStringLiteral("%1-%2").arg(from).arg(from + rows.size() - 1);
        response.set_header("Content-Range",
                            (range + '/' + (parsed.countExact ? QString::number(total) : QStringLiteral("*"))).toStdString());
        // 206 needs both a requested count and a page smaller than the total; without the count a
        // cut page answers 200.
        const bool partial = parsed.countExact && rows.size() < total;
        answerRows(response, parsed, rows, partial ? 206 : 200);
        return;
    }

    // From here on each branch may rely on a caller being present and on userId being set.
    if (!caller) {
        pgError(response, {401, "42501", QStringLiteral("permission denied for table %1").arg(table.name)});
        return;
    }

    if (method == "POST") {
        // One object and an array of objects are both accepted. An array element that is no object
        // turns into an empty row, which then goes through the same defaults and checks.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
        QList<QJsonObject> incoming;
        if (document.isObject())
            incoming.append(document.object());
        else if (document.isArray())
            for (const QJsonValue &value : document.array())
                incoming.append(value.toObject());
        else {
            pgError(response, {400, "PGRST102", "Empty or invalid json"});
            return;
        }
        // The callback can return only rows, so an error leaves it through this captured variable.
        // On failure it returns an empty list, and answerWrite() looks at the error first.
        std::optional<PgError> failure;
        QList<QJsonObject> written = store.withRows(table.name, [&](HostedStore::Rows &all) {
            QList<QJsonObject> done;
            // The work is done on a copy, so an early return leaves the table untouched.
            // Duplicates are looked up in the copy too, so two equal rows within one request
            // collide with each other.
            HostedStore::Rows staged = all;
            for (QJsonObject row : incoming) {
                // Kept before the defaults are added, because a merge may write only what the
                // client sent.
                const QJsonObject given = row;
                if ((failure = checkValues(table, row)))
                    return QList<QJsonObject>();
                // The owner may be left out, but if sent it must be the caller; a null counts as
                // someone else.
                if (row.contains(table.owner) && row.value(table.owner).toString() != userId) {
                    failure = PgError{403, "42501", QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(table.name)};
                    return QList<QJsonObject>();
                }
                // Column defaults: the owner is the signed-in user, times are now.
                row.insert(table.owner, userId);
                const QString now = HostedStore::timestamp();
                // Tables whose owner column is "id" already have their id from the owner and must
                // not get a generated one.
                if (table.owner != QLatin1String("id") && !row.contains("id"))
                    row.insert("id", store.nextRowId());
                // A default fills in only for an absent column; a null sent on purpose stays null.
                for (const char *column : {"created_at", "pinned_at", "updated_at"})
                    if (table.columns.contains(column) && !row.contains(column))
                        row.insert(column, now);
                table.complete(row);
                // Comes after the defaults and complete(), so a required column they fill counts
                // as given.
                if ((failure = checkRequired(table, row)))
                    return QList<QJsonObject>();
                const qsizetype existing = duplicateOf(table, staged, row);
                if (existing >= 0) {
                    if (!parsed.mergeDuplicates) {
                        failure = PgError{409, "23505", QStringLiteral("duplicate key value violates unique constraint \"%1_unique\"").arg(table.name)};
                        return QList<QJsonObject>();
                    }
                    // Starts from the stored row and lays the sent fields over it. A stored title
                    // "A" with created_at T1, merged with title "B", ends as "B" and keeps T1. The
                    // row id stays as stored, so references to it hold.
                    QJsonObject merged = staged[existing];
                    for (auto it = given.begin(); it != given.end(); ++it)
                        if (it.key() != QLatin1String("id") || table.owner == QLatin1String("id"))
                            merged.insert(it.key(), it.value());
                    staged[existing] = merged;
                    done.append(merged);
                } else {
                    staged.append(row);
                    done.append(row);
                }
            }
            all = staged;   // all rows or none
            return done;
        });
        // An insert answers 201 with or without rows, also when every row was merged into an
        // existing one.
        answerWrite(response, parsed, failure, written, 201, 201);
        return;
    }

    if (method == "PATCH") {
        bool ok = false;
        const QJsonObject values = Reply::body(request, &ok);
        if (!ok) {
            pgError(response, {400, "PGRST102", "Empty or invalid json"});
            return;
        }
        // The values are the same for all rows, so they are checked once before the store is
        // touched.
        if (const auto error = checkValues(table, values)) {
            pgError(response, *error);
            return;
        }
        // Keeps a user from handing rows to someone else; an update that leaves the owner out is
        // the normal case.
        if (values.contains(table.owner) && values.value(table.owner).toString() != userId) {
            pgError(response, {403, "42501", QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(table.name)});
            return;
        }
        std::optional<PgError> failure;
        const QList<QJsonObject> updated = store.withRows(table.name, [&](HostedStore::Rows &all) {
            QList<QJsonObject> done;
            // As with inserts, a copy takes the changes, and a failure at a later row also
            // discards those made to earlier ones.
            HostedStore::Rows staged = all;
            for (QJsonObject &row : staged) {
                if (row.value(table.owner).toString() != userId || !matches(row, parsed.filters))
                    continue;
                for (auto it = values.begin(); it != values.end(); ++it)
                    row.insert(it.key(), it.value());
                // The time moves on with each change unless the client set it itself.
                if (table.columns.contains("updated_at") && !values.contains("updated_at"))
                    row.insert("updated_at", HostedStore::timestamp());
                // Checked on the changed row, since the sent values may have set a required column
                // to null.
                if ((failure = checkRequired(table, row)))
                    return QList<QJsonObject>();
                done.append(row);
            }
            all = staged;
            return done;
        });
        // No matching row is not an error: the client gets an empty array, or 204 without a body.
        answerWrite(response, parsed, failure, updated, 200, 204);
        return;
    }

    if (method == "DELETE") {
        // The removed rows are collected on the way out, as both the answer and the cascade below
        // need their contents.
        const QList<QJsonObject> removed = store.withRows(table.name, [&](HostedStore::Rows &all) {
            QList<QJsonObject> gone;
            all.removeIf([&](const QJsonObject &row) {
                const bool hit = row.value(table.owner).toString() == userId && matches(row, parsed.filters);
                if (hit)
                    gone.append(row);
                return hit;
            });
            return gone;
        });
        // The library mirrors a linked service: unlinking it drops its items (a cascade in the schema).
        if (table.name == QLatin1String("music_connections")) {
            for (const QJsonObject &connection : removed) {
                const QString provider = connection.value("provider").toString();
                // Runs after the first withRows() call has finished, not inside it. It removes
                // only this user's items of the unlinked provider; other users linked to the same
                // service keep theirs. The callback returns 0 merely to have a result.
                store.withRows("library_items", [&](HostedStore::Rows &all) {
                    all.removeIf([&](const QJsonObject &item) {
                        return item.value("user_id").toString() == userId && item.value("provider").toString() == provider;
                    });
                    return 0;
                });
            }
        }
        answerWrite(response, parsed, std::nullopt, removed, 200, 204);
        return;
    }
    // Reached by a signed-in caller whose method matches none of the branches above.
    pgError(response, {405, "PGRST117", "Unsupported HTTP method"});
}

} // namespace

namespace Routes {

void hosted(Service &service)
{
    service.route("POST", "/auth/v1/token", [&service](const httplib::Request &request, httplib::Response &response) {
        if (!checkKey(service, request, response))
            return;
        // Renewing a session is the one grant answered here; a password or code grant gets a 400.
        const QString grant = Reply::param(request, "grant_type");
        if (grant != QLatin1String("refresh_token")) {
            authError(response, 400, "validation_failed", "unsupported_grant_type");
            return;
        }
        // The flag is filled while the body is read, so it can be tested only afterwards. A
        // malformed body and a missing token give the same answer.
        bool ok = false;
        const QString refreshToken = Reply::body(request, &ok).value("refresh_token").toString();
        if (!ok || refreshToken.isEmpty()) {
            authError(response, 400, "validation_failed", "Refresh Token is required");
            return;
        }
        StandinState &state = service.state();
        // The lifetime is in seconds and falls back to 3600 when the setting holds no whole
        // number. It is read at each refresh, so a change applies to the next token issued.
        const auto tokens = state.hosted().refresh(refreshToken, state.setting("accessTokenLifetime").toInteger(3600));
        if (!tokens) {
            // Written out instead of using authError(), because this answer also carries the OAuth
            // pair "error" and "error_description" for clients that read those.
            Reply::json(response, QJsonObject{
                {"code", 400}, {"error_code", "refresh_token_not_found"},
                {"msg", "Invalid Refresh Token: Refresh Token Not Found"},
                {"error", "invalid_grant"}, {"error_description", "Invalid Refresh Token: Refresh Token Not Found"},
            }, 400);
            return;
        }
        Reply::json(response, sessionJson(state, *tokens));
    });

    service.route("GET", "/auth/v1/user", [&service](const httplib::Request &request, httplib::Response &response) {
        if (!checkKey(service, request, response))
            return;
        // Tested before the token is looked up, so that a request without one gets 401 and one
        // with a bad token 403.
        if (Reply::bearer(request).isEmpty()) {
            authError(response, 401, "no_authorization", "This endpoint requires a Bearer token");
            return;
        }
        const auto caller = bearerCaller(service, request);
        if (!caller) {
            authError(response, 403, "bad_jwt", "invalid JWT: unable to parse or verify signature, token is expired");
            return;
        }
        Reply::json(response, service.state().hosted().userJson(caller->userId));
    });

    service.route("POST", "/auth/v1/logout", [&service](const httplib::Request &request, httplib::Response &response) {
        if (!checkKey(service, request, response))
            return;
        if (Reply::bearer(request).isEmpty()) {
            authError(response, 401, "no_authorization", "This endpoint requires a Bearer token");
            return;
        }
        const auto caller = bearerCaller(service, request);
        if (!caller) {
            authError(response, 403, "bad_jwt", "invalid JWT: unable to parse or verify signature, token is expired");
            return;
        }
        // Without a scope, logout ends all of the user's sessions. "others" passes the current
        // session along as the one to keep, and "local" ends just that one.
        const QString scope = Reply::param(request, "scope");
        HostedStore &store = service.state().hosted();
        if (scope.isEmpty() || scope == QLatin1String("global"))
            store.endUserSessions(caller->userId);
        else if (scope == QLatin1String("others"))
            store.endUserSessions(caller->userId, caller->sessionId);
        else if (scope == QLatin1String("local"))
            store.endSession(caller->sessionId);
        else {
            // An unknown scope is refused before any session has been ended.
            authError(response, 400, "validation_failed", "Unsupported logout scope");
            return;
        }
        Reply::empty(response, 204);
    });

    // One handler serves all four methods; tableRoute() branches on the method itself, so the
    // checks before that are shared.
    const auto table = [&service](const httplib::Request &request, httplib::Response &response) {
        tableRoute(service, request, response);
    };
    // The pattern captures the table name, which tableRoute() reads as the first match. A method
    // added here also needs its branch there, or it ends in the 405.
    for (const char *method : {"GET", "POST", "PATCH", "DELETE"})
        service.route(method, "/rest/v1/([A-Za-z0-9_]+)", table);
}

} // namespace Routes
