#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

// One request exactly as a stand-in service received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;    // path and query as sent: escaping untouched
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 sequence = 0;  // order of arrival across all services of the stand-in

    QByteArray requestLine() const { return method + ' ' + target + ' ' + version; }
    QByteArray path() const;    // the target before "?", still escaped
    QByteArray query() const;   // the target after "?", still escaped; empty without one
    QUrlQuery queryItems() const { return QUrlQuery(QString::fromUtf8(query())); }
    bool hasHeader(const QByteArray &name) const;           // names compared without case
    QByteArray header(const QByteArray &name) const;        // empty when absent
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

// A hosted-service user signed in for a test.
struct StandinUser {
    QString id;
    QString accessToken;
    QString refreshToken;
    qint64 expiresAt = 0;
};

// Starts orbel-standin on ephemeral ports for one test and drives its control API. Every call
// blocks until the stand-in answered (it is a separate process, so nothing else runs meanwhile).
class Standin {
public:
    // Starts the process and waits until every service listens on a free port; see isRunning().
    Standin();
    ~Standin();
    Standin(const Standin &) = delete;
    Standin &operator=(const Standin &) = delete;

    bool isRunning() const { return !m_ports.isEmpty(); }

    static QStringList services();   // "backend", "hosted", "spotify", "deezer", "lyrics", "applemusic"
    static QString publicKey();      // the hosted project's public key the stand-in expects ("apikey")

    int port(const QString &service) const { return m_ports.value(service); }
    QUrl url(const QString &service) const;
    // The build configuration pointing at this stand-in, for Config::setDictionaryForTesting.
    QHash<QString, QString> configDictionary() const;

    QList<RecordedRequest> requests(const QString &service) const;
    void clearRequests();                       // every service
    void clearRequests(const QString &service);

    // Requests that match `method` ("" or "*": any) and `path` answer `status` with `body` after
    // `delayMs`; status 0 only delays, then the route answers. `path` is the escaped path; a
    // trailing '*' matches a prefix; a path with '?' is compared with the whole target.
    // `times` limits how many requests it applies to (-1: until cleared).
    void fault(const QString &service, const QByteArray &method, const QByteArray &path, int status,
               const QByteArray &body = {}, int delayMs = 0, int times = -1);
    void delay(const QString &service, const QByteArray &method, const QByteArray &path, int delayMs, int times = -1)
    {
        fault(service, method, path, 0, {}, delayMs, times);
    }
    // Requests that match answer `status` with a body that never ends (`body` repeated, or a fixed
    // pattern when empty; sent chunked, and the stand-in stops at 256 MiB).
    void endless(const QString &service, const QByteArray &method, const QByteArray &path, int status = 200,
                 const QByteArray &body = {}, const QByteArray &contentType = "application/json");
    // Requests that match answer 200 with `bytes` of a fixed pattern, no length announced, and then
    // the connection closed: a transfer cut short that looks whole to a careless client.
    void cutShort(const QString &service, const QByteArray &method, const QByteArray &path, qint64 bytes);
    void clearFaults();

    // A hosted user with a session. `linked` services are connected and, when `synced`, their
    // demo libraries are already in the tables.
    StandinUser createUser(const QStringList &linked = {}, const QString &displayName = {}, bool synced = true,
                           qint64 accessTokenLifetime = -1);
    StandinUser newSession(const QString &userId, qint64 accessTokenLifetime = -1);

    // Stand-in settings, e.g. {"accessTokenLifetime": 5}, {"spotifyComputerDevice": false},
    // {"appcastVersion": "2.0.0"}, {"syncDurationMs": 500}, {"linkStatus": "denied"},
    // {"mediaByteRanges": false} (media answered whole, as by a server without byte ranges),
    // {"previewSeconds": 2} (preview audio that long), {"mediaEndless": true} (preview audio whose
    // body never ends).
    void setSettings(const QJsonObject &settings);
    QJsonObject settings() const;

    // Hosted rows as stored (all columns, owner included), optionally of one user only.
    QJsonArray rows(const QString &table, const QString &userId = {}) const;
    // Rows stored as given; the owner column ("user_id", or "id" for "profiles") must be set.
    void insertRows(const QString &table, const QJsonArray &rows);

    // A raw HTTP exchange with one service (the control API or any route); answers the status
    // and fills `body` when given.
    int call(const QString &service, const QByteArray &method, const QByteArray &target,
             const QByteArray &requestBody = {}, QByteArray *body = nullptr,
             const QList<QPair<QByteArray, QByteArray>> &headers = {}) const;

private:
    QJsonDocument control(const QString &service, const QByteArray &method, const QByteArray &target,
                          const QJsonObject &body = {}) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QHash<QString, int> m_ports;
};
