/*
 * Runs one local HTTP server that records what clients send, can replace or delay answers with
 * injected faults, and otherwise hands requests to registered routes. Every request enters through
 * the dispatcher: control paths are answered first and leave no trace, others are recorded, then
 * checked against the faults, then matched to a route. Routes are read without a lock, so they
 * must be registered before the server starts; recorded requests and faults change while it runs
 * and share one mutex. The order of use is route, bind, start, stop. The reply helpers at the end
 * give handlers a common way to read requests and write JSON.
 */
#include "Service.h"

#include "StandinState.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Passes the length along, so a body with zero bytes in it is copied whole.
QByteArray bytes(const std::string &text) { return QByteArray(text.data(), qsizetype(text.size())); }

QJsonArray headerArray(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QJsonArray array;
    for (const auto &[name, value] : headers)
        array.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
    return array;
}

// A fault's body repeated (a fixed pattern when it has none): without end, or up to its `cutAfter`
// bytes with no length, after which the server closes the connection.
void sendRepeated(httplib::Response &response, const Fault &fault)
{
    QByteArray unit = fault.body;
    if (unit.isEmpty()) {
        unit.resize(64 * 1024);
        // 31 is odd, so the pattern runs through all 256 byte values before it repeats: 0, 31, 62
        // and so on.
        for (qsizetype i = 0; i < unit.size(); ++i)
            unit[i] = char((i * 31) & 0xff);
    }
    const std::string type = fault.contentType.toStdString();
    if (fault.endless) {
        Reply::endless(response, unit, type);
        return;
    }
    const size_t total = size_t(fault.cutAfter);
    // The provider runs after the handler has returned, so it holds its own copies of the data and
    // the limit.
    response.set_content_provider(type, [unit, total](size_t offset, httplib::DataSink &sink) {
        if (!sink.is_writable())
            return false;
        if (offset >= total) {
            sink.done();
            return true;
        }
        // The last piece is shortened to land on the limit: 10 bytes of body with a `cutAfter` of
        // 25 go out as 10, 10 and 5.
        return sink.write(unit.constData(), std::min(size_t(unit.size()), total - offset));
    });
}

} // namespace

QJsonObject RecordedRequest::toJson() const
{
    return {
        {"method", QString::fromLatin1(method)},
        {"target", QString::fromUtf8(target)},
        {"version", QString::fromLatin1(version)},
        {"headers", headerArray(headers)},
        {"body", QString::fromLatin1(body.toBase64())},
        {"sequence", sequence},
    };
}

bool Fault::matches(const httplib::Request &request) const
{
    // A HEAD request is a GET without its body: a GET fault covers it.
    const QByteArray requestMethod = request.method == "HEAD" ? QByteArray("GET") : bytes(request.method);
    // An empty method or "*" fits every request. The second comparison lets a fault set for HEAD
    // hit HEAD requests alone, leaving GET untouched.
    if (!method.isEmpty() && method != "*" && method != requestMethod && method != bytes(request.method))
        return false;
    // The target as sent, with its percent-encoding and query, so a fault's path has to be written
    // in the same encoded form.
    const QByteArray target = bytes(request.target);
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    // The query counts only when the fault's path contains a "?". "/v1/me" therefore also fits
    // "/v1/me?limit=5", while "/v1/me?limit=5" fits that exact query only.
    const QByteArray subject = this->path.contains('?') ? target : path;
    // A trailing "*" makes it a prefix match: "/v1/me*" fits "/v1/me/tracks" and also "/v1/menu".
    if (this->path.endsWith('*'))
        return subject.startsWith(this->path.chopped(1));
    return subject == this->path;
}

Fault Fault::fromJson(const QJsonObject &object)
{
    Fault fault;
    fault.method = object.value("method").toString().toUpper().toLatin1();
    fault.path = object.value("path").toString().toUtf8();
    // Status 0, also used when the field is absent, means the fault only delays and the normal
    // route still answers.
    fault.status = object.value("status").toInt(0);
    const QJsonValue body = object.value("body");
    // A string is sent as it stands, so a test can deliver malformed JSON; objects and arrays are
    // serialized. Other kinds of value leave the body unset.
    if (body.isString())
        fault.body = body.toString().toUtf8();
    else if (body.isObject())
        fault.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        fault.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    if (object.contains("contentType"))
        fault.contentType = object.value("contentType").toString().toLatin1();
    fault.delayMs = object.value("delayMs").toInt(0);
    // Without a count the fault stays until the faults are cleared.
    fault.times = object.value("times").toInt(-1);
    fault.endless = object.value("endless").toBool(false);
    // -1 means no cut. 0 is a real value: the answer ends before its first body byte.
    fault.cutAfter = object.value("cutAfter").toInteger(-1);
    const QJsonObject headers = object.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        fault.headers.append({it.key().toLatin1(), it.value().toString().toUtf8()});
    return fault;
}

Service::Service(QString name, StandinState &state) : m_name(std::move(name)), m_state(state)
{
    // Connections kept alive by clients each hold a worker, and delayed answers sleep in theirs:
    // a generous pool keeps one slow route from stalling the others.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // An idle connection gives its worker back after two seconds.
    m_server.set_keep_alive_timeout(2);
    // The server refuses bodies above 64 MiB itself, before dispatch, so they do not appear among
    // the recorded requests.
    m_server.set_payload_max_length(64 * 1024 * 1024);
    // ORBEL_STANDIN_TRACE=1 prints one line per answered request, for debugging a client.
    if (qEnvironmentVariableIntValue("ORBEL_STANDIN_TRACE")) {
        m_server.set_logger([this](const httplib::Request &request, const httplib::Response &response) {
            // Never the token itself: only whether one came.
            QString bearer = request.has_header("Authorization") ? QStringLiteral("with bearer") : QStringLiteral("without bearer");
            const QString token = Reply::bearer(request);
            if (const auto caller = m_state.hosted().caller(token))
                bearer = QStringLiteral("as user ") + caller->userId.left(8);
            else if (request.has_header("Authorization"))
                bearer = QStringLiteral("with an unknown bearer of %1 characters").arg(token.size());
            std::fprintf(stderr, "orbel-standin %s: %s %s %s -> %d (%zu bytes)\n", qPrintable(m_name), request.method.c_str(),
                         request.target.c_str(), qPrintable(bearer), response.status, response.body.size());
        });
    }
    // All methods and paths share one handler, so recording and faults also cover requests that no
    // route knows. httplib sends HEAD through the Get handlers, so it needs no registration of its
    // own.
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        dispatch(request, response);
    };
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    m_server.Put(".*", handler);
    m_server.Patch(".*", handler);
    m_server.Delete(".*", handler);
    m_server.Options(".*", handler);
}

// A thread that is still joinable when destroyed ends the program, so it has to be stopped and
// joined here.
Service::~Service() { stop(); }

void Service::route(const char *method, const char *pattern, Handler handler)
{
    // The pattern is compiled once, at registration. Routes are tried in this order, so a specific
    // pattern must come before a general one that also fits.
    m_routes.push_back({method, std::regex(pattern), std::move(handler)});
}

// Listens on the loopback address only. Port 0 lets the system choose; the return value is the
// port in use, or -1 on failure.
int Service::bind(int port)
{
    if (port == 0)
        m_port = m_server.bind_to_any_port("127.0.0.1");
    else
        m_port = m_server.bind_to_port("127.0.0.1", port) ? port : -1;
    return m_port;
}

void Service::start()
{
    // Needs a successful bind first, because stop() waits until the server is running. Clients can
    // connect from bind onwards; the system queues them until this thread accepts.
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
}

void Service::stop()
{
    // Makes the call harmless when the server was not started or has already been stopped, as when
    // the destructor follows an explicit stop.
    if (!m_thread.joinable())
        return;
    // stop() before the accept loop runs does nothing: wait for it first.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_server.stop();
    m_thread.join();
}

QList<RecordedRequest> Service::requests() const
{
    // Returns a copy, so the caller can go through it while new requests are being added.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void Service::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void Service::addFault(const Fault &fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.append(fault);
}

void Service::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void Service::record(const httplib::Request &request)
{
    RecordedRequest recorded;
    recorded.method = bytes(request.method);
    recorded.target = bytes(request.target);
    recorded.version = bytes(request.version);
    for (const auto &[name, value] : request.headers) {
        // httplib adds the peer's address as pseudo-headers; they were never sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        recorded.headers.append({bytes(name), bytes(value)});
    }
    recorded.body = bytes(request.body);
    // The number comes from the shared state, not from this service. It is drawn before the lock,
    // so parallel requests may be stored in a different order than their numbers.
    recorded.sequence = m_state.nextSequence();
    std::lock_guard lock(m_mutex);
    m_requests.append(std::move(recorded));
}

std::optional<Fault> Service::takeFault(const httplib::Request &request)
{
    std::lock_guard lock(m_mutex);
    // The oldest matching fault wins; later ones get their turn once it is used up.
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (!fault.matches(request))
            continue;
        // Copied first, because removing the entry invalidates the reference.
        Fault taken = fault;
        // A count of 2 serves two requests and is removed with the second. Zero or negative counts
        // are not touched and keep matching.
        if (fault.times > 0 && --fault.times == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

void Service::dispatch(const httplib::Request &request, httplib::Response &response)
{
    // Handled before recording and faults, so a test can still clear a fault that covers every
    // path.
    if (request.path.rfind("/__standin/", 0) == 0) {
        if (!control(request, response))
            Reply::error(response, 404, "no such control route");
        return;
    }
    // Comes before the fault check, so requests answered by a fault are listed too.
    record(request);
    if (const auto fault = takeFault(request)) {
        // The fault list's lock is already released here; only this request's worker sleeps.
        if (fault->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        if (fault->status != 0) {
            response.status = fault->status;
            for (const auto &[name, value] : fault->headers)
                response.set_header(name.toStdString(), value.toStdString());
            // 1xx, 204 and 304 answers never carry a body: bytes after them would be read as the
            // start of the next answer on the same connection.
            const bool bodiless = fault->status < 200 || fault->status == 204 || fault->status == 304;
            if (bodiless)
                return;
            if (fault->endless || fault->cutAfter >= 0)
                sendRepeated(response, *fault);
            else
                response.set_content(fault->body.toStdString(), fault->contentType.toStdString());
            return;
        }
    }
    // HEAD uses the GET routes, so both give the same status and headers.
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        std::smatch match;
        if (!std::regex_match(request.path, match, route.pattern))
            continue;
        // Remembers that some pattern fitted, to answer 405 for a wrong method and 404 for an
        // unknown path.
        pathKnown = true;
        if (route.method != method)
            continue;
        auto &mutableRequest = const_cast<httplib::Request &>(request);
        // Handlers read their captures from the request. httplib filled this with the match of
        // ".*", so the route's own groups have to replace it.
        mutableRequest.matches = match;
        // The default for handlers that set no status; they may overwrite it.
        response.status = 200;
        route.handler(request, response);
        // A HEAD answer has no body, so nothing to compress either: some clients wait for a
        // compressed body that never comes when "Content-Encoding" is announced.
        if (request.method == "HEAD")
            response.body.clear();
        return;
    }
    Reply::error(response, pathKnown ? 405 : 404, pathKnown ? "method not allowed" : "not found");
}

bool Service::control(const httplib::Request &request, httplib::Response &response)
{
    const std::string &path = request.path;
    const std::string &method = request.method;
    if (path == "/__standin/requests" && method == "GET") {
        QJsonArray array;
        for (const RecordedRequest &recorded : requests())
            array.append(recorded.toJson());
        Reply::json(response, array);
        return true;
    }
    if (path == "/__standin/requests" && method == "DELETE") {
        clearRequests();
        Reply::empty(response);
        return true;
    }
    if (path == "/__standin/faults" && method == "POST") {
        bool ok = false;
        const QJsonObject object = Reply::body(request, &ok);
        // A bad fault is answered with 400 but still returns true, because false would make the
        // dispatcher replace the answer with a 404.
        if (!ok || !object.value("path").isString()) {
            Reply::error(response, 400, "a fault needs a JSON body with a path");
            return true;
        }
        addFault(Fault::fromJson(object));
        Reply::empty(response);
        return true;
    }
    if (path == "/__standin/faults" && method == "DELETE") {
        clearFaults();
        Reply::empty(response);
        return true;
    }
    if (path == "/__standin/ping" && method == "GET") {
        Reply::json(response, QJsonObject{{"service", m_name}});
        return true;
    }
    // Everything else is state shared by all services (users, settings, rows).
    return m_state.control(request, response);
}

namespace Reply {

void json(httplib::Response &response, const QJsonDocument &document, int status)
{
    response.status = status;
    response.set_content(document.toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

void json(httplib::Response &response, const QJsonObject &object, int status)
{
    json(response, QJsonDocument(object), status);
}

void json(httplib::Response &response, const QJsonArray &array, int status)
{
    json(response, QJsonDocument(array), status);
}

void error(httplib::Response &response, int status, const QString &message)
{
    // The same text goes under both keys, so clients that read either one find it.
    json(response, QJsonObject{{"error", message}, {"message", message}}, status);
}

void endless(httplib::Response &response, const QByteArray &data, const std::string &type)
{
    response.set_chunked_content_provider(type, [data](size_t offset, httplib::DataSink &sink) {
        // The stream does end, at 256 MiB, so a client that never gives up cannot hold a worker
        // forever. The data must not be empty, or the offset would never advance towards this
        // limit.
        constexpr size_t limit = size_t(256) << 20;
        if (!sink.is_writable())
            return false;
        if (offset >= limit) {
            sink.done();
            return true;
        }
        return sink.write(data.constData(), size_t(data.size()));
    });
}

void empty(httplib::Response &response, int status)
{
    response.status = status;
    response.body.clear();
}

QJsonObject body(const httplib::Request &request, bool *ok)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes(request.body), &parseError);
    if (ok)
        *ok = parseError.error == QJsonParseError::NoError && document.isObject();
    // Anything but a JSON object gives an empty object, so callers that must tell bad input from
    // "{}" have to pass `ok`.
    return document.object();
}

QString param(const httplib::Request &request, const char *key)
{
    // A missing parameter and an empty one both give an empty string.
    return QString::fromStdString(request.get_param_value(key));
}

QString bearer(const httplib::Request &request)
{
    // The scheme name is case-insensitive ("bearer" is as good as "Bearer").
    const QString value = QString::fromStdString(request.get_header_value("Authorization")).trimmed();
    // A missing header or another scheme, such as Basic, gives an empty token. "Bearer abc" gives
    // "abc": the 7 skipped characters are the scheme and its space.
    if (!value.startsWith(QLatin1String("bearer "), Qt::CaseInsensitive))
        return {};
    return value.mid(7).trimmed();
}

} // namespace Reply
