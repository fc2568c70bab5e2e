/*
 * Launches the orbel-standin process for a test and talks to it over plain HTTP. The constructor
 * starts the process and reads from a JSON file which port each service took; later exchanges go
 * through call(), which opens one connection each time, and the control requests reach it through
 * control(), which adds JSON both ways. m_ports is filled at startup and stays empty when that
 * failed, so isRunning() has to be checked before anything else is used. Failures are logged as
 * warnings and not thrown: callers then see status 0 or an empty result.
 */
#include "common/Standin.h"
#include "common/BuildPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QtDebug>

// The compiled-in build configuration (generated from Config.xcconfig into OrbelLib): the
// dictionary for tests starts from it, so keys such as the version stay as built.
const QHash<QString, QString> &orbelBuildConfigDictionary();

QByteArray RecordedRequest::path() const
{
    // Only the first "?" separates: "/a?b=1?2" has the path "/a" and the query "b=1?2".
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray RecordedRequest::query() const
{
    // "/a" and "/a?" both give an empty query; a test that must tell them apart has to compare
    // target.
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    // True also for a header that was sent with an empty value, which header() alone cannot show.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // When a name was sent several times the first value wins; the others can only be reached
    // through headers.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

Standin::Standin()
{
    // The port file lives in this object's own temporary directory, so test programs running side
    // by side do not read each other's ports. m_dir is declared before m_process and is therefore
    // destroyed after it.
    const QString portFile = m_dir.filePath(QStringLiteral("ports.json"));
    m_process.setProgram(BuildPaths::standinProgram());
    m_process.setArguments({QStringLiteral("--port-file"), portFile});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        qWarning("orbel-standin did not start: %s", qPrintable(m_process.errorString()));
        return;
    }
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            // The object maps service names to port numbers: {"backend": 40001} makes
            // port("backend") answer 40001.
            const QJsonObject ports = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = ports.begin(); it != ports.end(); ++it)
                m_ports.insert(it.key(), it.value().toInt());
            return;
        }
        QThread::msleep(10);
    }
    qWarning("orbel-standin did not write its ports");
}

Standin::~Standin()
{
    // A process that failed to start or has already ended leaves nothing to stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills only after five seconds. Each step is waited for, because a
    // QProcess should not be destroyed while its process still runs.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QStringList Standin::services()
{
    // clearRequests() and clearFaults() walk this list, so a service missing here would keep its
    // records and faults from one test to the next. The names are also the keys looked up in
    // m_ports.
    return {QStringLiteral("backend"), QStringLiteral("hosted"), QStringLiteral("spotify"),
            QStringLiteral("deezer"), QStringLiteral("lyrics"), QStringLiteral("applemusic")};
}

QString Standin::publicKey() { return QStringLiteral("standin-public-key"); }

QUrl Standin::url(const QString &service) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port(service)));
}

QHash<QString, QString> Standin::configDictionary() const
{
    // A copy, so the inserts below leave the built-in dictionary alone; insert replaces the value
    // a key already has.
    QHash<QString, QString> dictionary = orbelBuildConfigDictionary();
    const QString backend = url(QStringLiteral("backend")).toString();
    dictionary.insert(QStringLiteral("OrbelAPIURL"), backend);
    dictionary.insert(QStringLiteral("OrbelSupabaseURL"), url(QStringLiteral("hosted")).toString());
    dictionary.insert(QStringLiteral("OrbelSupabaseKey"), publicKey());
    // The website and the update feed have no service of their own: the backend's address serves
    // for both.
    dictionary.insert(QStringLiteral("OrbelWebsiteURL"), backend);
    dictionary.insert(QStringLiteral("OrbelSpotifyAPIURL"), url(QStringLiteral("spotify")).toString());
    dictionary.insert(QStringLiteral("OrbelDeezerAPIURL"), url(QStringLiteral("deezer")).toString());
    dictionary.insert(QStringLiteral("OrbelLyricsURL"), url(QStringLiteral("lyrics")).toString());
    dictionary.insert(QStringLiteral("OrbelAppleMusicURL"), url(QStringLiteral("applemusic")).toString());
    dictionary.insert(QStringLiteral("OrbelMusicKitScriptURL"),
                      url(QStringLiteral("applemusic")).toString() + QStringLiteral("/musickit/v3/musickit.js"));
    dictionary.insert(QStringLiteral("OrbelUpdateFeedURL"), backend + QStringLiteral("/appcast.xml"));
    return dictionary;
}

// Writes the request by hand instead of using a network client, so that method, target and headers
// leave exactly as given. Answers 0 when there was no connection or no complete header block, and
// then leaves the caller's body untouched.
int Standin::call(const QString &service, const QByteArray &method, const QByteArray &target,
                  const QByteArray &requestBody, QByteArray *body,
                  const QList<QPair<QByteArray, QByteArray>> &headers) const
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port(service)));
    if (!socket.waitForConnected(5000)) {
        qWarning("orbel-standin: no connection to %s", qPrintable(service));
        return 0;
    }
    // "Connection: close" matters: the reading loop below ignores Content-Length and takes the
    // closing of the connection as the end of the answer.
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    // POST, PUT and PATCH announce a length even without a body ("Content-Length: 0"); a GET
    // without a body sends neither header.
    if (!requestBody.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(requestBody.size()) + "\r\n";
    request += "\r\n" + requestBody;
    socket.write(request);
    socket.waitForBytesWritten(5000);

    QByteArray answer;
    const QDeadlineTimer deadline(60000);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        // Waits in steps of at most one second, so that the 60 second limit and the connection
        // state are looked at again in between.
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        answer += socket.readAll();
    }
    // The connection may already be closed before the loop is entered, and the bytes received by
    // then are still in the socket's buffer.
    answer += socket.readAll();

    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0) {
        qWarning("orbel-standin: no answer from %s %s", method.constData(), target.constData());
        return 0;
    }
    // "HTTP/1.1 204 No Content" splits at the blanks and the second word gives 204; a line with a
    // single word gives 0.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    if (body)
        *body = answer.mid(end + 4);
    return statusLine.size() > 1 ? statusLine[1].toInt() : 0;
}

// A bad status is only warned about, and the answer is parsed all the same. Text that is no JSON
// gives a null document, whose object() and array() are empty, so callers need no check of their
// own.
QJsonDocument Standin::control(const QString &service, const QByteArray &method, const QByteArray &target,
                               const QJsonObject &body) const
{
    QByteArray answer;
    // An empty object is sent as no body at all, not as "{}".
    const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    const int status = call(service, method, target, payload, &answer);
    if (status < 200 || status > 299)
        qWarning("orbel-standin control %s %s answered %d: %s", method.constData(), target.constData(), status,
                 answer.constData());
    return QJsonDocument::fromJson(answer);
}

QList<RecordedRequest> Standin::requests(const QString &service) const
{
    QList<RecordedRequest> result;
    const QJsonArray array = control(service, "GET", "/__standin/requests").array();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        RecordedRequest recorded;
        recorded.method = object.value("method").toString().toLatin1();
        // The escapes in the target are kept as they are, so tests can compare the exact bytes.
        recorded.target = object.value("target").toString().toUtf8();
        recorded.version = object.value("version").toString().toLatin1();
        // Headers travel as an array of pairs and not as an object, which keeps their order and
        // repeated names.
        for (const QJsonValue &header : object.value("headers").toArray()) {
            const QJsonArray pair = header.toArray();
            recorded.headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toUtf8()});
        }
        // Base64, because a JSON string cannot carry arbitrary bytes.
        recorded.body = QByteArray::fromBase64(object.value("body").toString().toLatin1());
        recorded.sequence = object.value("sequence").toInteger();
        result.append(recorded);
    }
    return result;
}

void Standin::clearRequests()
{
    for (const QString &service : services())
        clearRequests(service);
}

void Standin::clearRequests(const QString &service) { control(service, "DELETE", "/__standin/requests"); }

void Standin::fault(const QString &service, const QByteArray &method, const QByteArray &path, int status,
                    const QByteArray &body, int delayMs, int times)
{
    control(service, "POST", "/__standin/faults", QJsonObject{
        {"method", QString::fromLatin1(method)}, {"path", QString::fromUtf8(path)}, {"status", status},
        {"body", QString::fromUtf8(body)}, {"delayMs", delayMs}, {"times", times},
    });
}

void Standin::endless(const QString &service, const QByteArray &method, const QByteArray &path, int status,
                      const QByteArray &body, const QByteArray &contentType)
{
    // Uses the same endpoint as fault(); the "endless" flag makes the difference, and no limit on
    // the number of requests is sent.
    control(service, "POST", "/__standin/faults", QJsonObject{
        {"method", QString::fromLatin1(method)}, {"path", QString::fromUtf8(path)}, {"status", status},
        {"body", QString::fromUtf8(body)}, {"contentType", QString::fromLatin1(contentType)}, {"endless", true},
    });
}

void Standin::cutShort(const QString &service, const QByteArray &method, const QByteArray &path, qint64 bytes)
{
    // The status is fixed at 200 so that only the missing bytes can give the cut away.
    control(service, "POST", "/__standin/faults", QJsonObject{
        {"method", QString::fromLatin1(method)}, {"path", QString::fromUtf8(path)}, {"status", 200},
        {"contentType", QStringLiteral("application/octet-stream")}, {"cutAfter", bytes},
    });
}

void Standin::clearFaults()
{
    for (const QString &service : services())
        control(service, "DELETE", "/__standin/faults");
}

namespace {

// Missing keys become empty strings and 0, so after a failed control call the user has an empty id
// and no tokens. The values must follow the order of the fields in StandinUser.
StandinUser userFrom(const QJsonObject &object)
{
    return StandinUser{object.value("userId").toString(), object.value("accessToken").toString(),
                       object.value("refreshToken").toString(), object.value("expiresAt").toInteger()};
}

} // namespace

StandinUser Standin::createUser(const QStringList &linked, const QString &displayName, bool synced,
                                qint64 accessTokenLifetime)
{
    QJsonObject body{{"link", QJsonArray::fromStringList(linked)}, {"synced", synced}};
    if (!displayName.isEmpty())
        body.insert("displayName", displayName);
    if (accessTokenLifetime >= 0)
        body.insert("accessTokenLifetime", accessTokenLifetime);
    return userFrom(control(QStringLiteral("hosted"), "POST", "/__standin/users", body).object());
}

StandinUser Standin::newSession(const QString &userId, qint64 accessTokenLifetime)
{
    // Adds a session to a user that exists already, where createUser() makes a new user together
    // with the first one.
    QJsonObject body{{"userId", userId}};
    if (accessTokenLifetime >= 0)
        body.insert("accessTokenLifetime", accessTokenLifetime);
    return userFrom(control(QStringLiteral("hosted"), "POST", "/__standin/sessions", body).object());
}

void Standin::setSettings(const QJsonObject &settings)
{
    control(QStringLiteral("backend"), "POST", "/__standin/settings", settings);
}

QJsonObject Standin::settings() const
{
    return control(QStringLiteral("backend"), "GET", "/__standin/settings").object();
}

QJsonArray Standin::rows(const QString &table, const QString &userId) const
{
    // Both values are escaped so that they cannot break the query: "a&b" is sent as "a%26b".
    // Without a user id the rows are not narrowed to one owner.
    QByteArray target = "/__standin/rows?table=" + QUrl::toPercentEncoding(table);
    if (!userId.isEmpty())
        target += "&user=" + QUrl::toPercentEncoding(userId);
    return control(QStringLiteral("hosted"), "GET", target).array();
}

void Standin::insertRows(const QString &table, const QJsonArray &rows)
{
    control(QStringLiteral("hosted"), "POST", "/__standin/rows", QJsonObject{{"table", table}, {"rows", rows}});
}
