#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

class StandinState;

// One request exactly as it reached a service, kept for the tests' assertions.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;    // path and query exactly as sent, escaping untouched
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 sequence = 0;  // process-wide order of arrival, across services

    QJsonObject toJson() const;
};

// A test-made answer (or delay) for requests that match a method and path.
struct Fault {
    QByteArray method;       // empty or "*": any method
    QByteArray path;         // exact path; a trailing '*' matches a prefix; with a '?' the whole target is compared
    int status = 0;          // 0: only delay, then answer normally
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;
    int times = -1;          // how many requests it still applies to; -1: until cleared
    QList<QPair<QByteArray, QByteArray>> headers;
    // The body's shape on the wire: as it is; repeated without end (chunked, as a broken or
    // hostile server sends; the stand-in stops at 256 MiB all the same); or repeated up to
    // `cutAfter` bytes with no length announced, then the connection closed, as a transfer cut short.
    bool endless = false;
    qint64 cutAfter = -1;

    bool matches(const httplib::Request &request) const;
    static Fault fromJson(const QJsonObject &object);
};

// One outside service on its own loopback port: its routes, its request log and its faults.
// Every port also answers the control API under "/__standin/", which is never recorded.
class Service {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    Service(QString name, StandinState &state);
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    const QString &name() const { return m_name; }
    StandinState &state() { return m_state; }

    // Routes are tried in the order they were added; `pattern` is a regular expression over the
    // decoded path, whose groups land in `request.matches`.
    void route(const char *method, const char *pattern, Handler handler);

    int bind(int port);  // 0: an ephemeral port; returns the port, or -1
    void start();
    void stop();
    int port() const { return m_port; }

    QList<RecordedRequest> requests() const;
    void clearRequests();
    void addFault(const Fault &fault);
    void clearFaults();

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    void dispatch(const httplib::Request &request, httplib::Response &response);
    bool control(const httplib::Request &request, httplib::Response &response);
    void record(const httplib::Request &request);
    std::optional<Fault> takeFault(const httplib::Request &request);

    QString m_name;
    StandinState &m_state;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::vector<Route> m_routes;

    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
    QList<Fault> m_faults;
};

// Small answer helpers shared by the route files.
namespace Reply {
void json(httplib::Response &response, const QJsonDocument &document, int status = 200);
void json(httplib::Response &response, const QJsonObject &object, int status = 200);
void json(httplib::Response &response, const QJsonArray &array, int status = 200);
void error(httplib::Response &response, int status, const QString &message);
void empty(httplib::Response &response, int status = 204);
// `data` and then the same bytes again and again, chunked, until the client goes away: far more
// than any client should take (the stand-in stops at 256 MiB all the same).
void endless(httplib::Response &response, const QByteArray &data, const std::string &type);
QJsonObject body(const httplib::Request &request, bool *ok = nullptr);
QString param(const httplib::Request &request, const char *key);
QString bearer(const httplib::Request &request);
}
