#include "StandinState.h"

#include "LibrarySync.h"
#include "Service.h"

#include <QJsonArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSysInfo>

StandinState::StandinState()
{
    // These defaults also show the type each value should keep, because readers convert with calls
    // such as toString or toInteger and get the fallback when the type differs.
    m_settings = QJsonObject{
        // Hosted service
        {"supabaseKey", "standin-public-key"},
        {"accessTokenLifetime", 3600},
        // Linking and syncs
        {"syncDurationMs", 3000},
        {"linkStatus", "confirm"},
        {"linkPage", "redirect"},
        {"newDeviceProviders", QJsonArray{}},
        // Saved tracks of each library a sync writes; 0 keeps the demo catalogue's own lists.
        {"libraryTracks", 0},
        {"appleMusicTaken", false},
        // Apple Music: the user's storefront, and how MusicKit JS's authorisation ends
        // ("allow", "cancel" as the user closing it, or "fail")
        {"appleMusicStorefront", "fr"},
        {"musicKitAuthorization", "allow"},
        // Spotify Connect
        {"spotifyComputerDevice", true},
        {"spotifyDeviceName", QSysInfo::machineHostName()},
        // Update feed
        {"appcastVersion", "1.0.0"},
        {"appcastBuild", ""},
        {"appcastNotes", "Corrections et améliorations."},
        // The length the newest release's enclosure announces (0: none, as some feeds leave out)
        {"appcastLength", 1048576},
        // Media
        {"previewSeconds", 30},
        {"mediaByteRanges", true},
        {"mediaEndless", false},
        // Catalogue: per-service answer times of the search, in ms ({"deezer": 300})
        {"searchDelayMs", QJsonObject{}},
    };
}

const QStringList &StandinState::serviceNames()
{
    // The position matters: main adds it to the base port, so with base 9000 "backend" gets 9000
    // and "applemusic" 9005. Each name must also match a branch in main that installs its routes.
    static const QStringList names{"backend", "hosted", "spotify", "deezer", "lyrics", "applemusic"};
    return names;
}

// Keeps a plain pointer that main owns. The hash has no lock, which works because main adds every
// service before it starts the first one.
void StandinState::addService(Service *service) { m_services.insert(service->name(), service); }

// An unregistered name gives an empty string, so a URL built on it would hold only its path.
QString StandinState::baseUrl(const QString &service) const
{
    const Service *found = m_services.value(service);
    return found ? QStringLiteral("http://127.0.0.1:%1").arg(found->port()) : QString();
}

// An unknown key gives an undefined value, so the caller's own default applies, as in
// toInteger(3600).
QJsonValue StandinState::setting(const QString &key) const
{
    std::lock_guard lock(m_settingsMutex);
    return m_settings.value(key);
}

QJsonObject StandinState::settings() const
{
    std::lock_guard lock(m_settingsMutex);
    return m_settings;
}

// The merge is shallow: a posted object such as "searchDelayMs" replaces the old one whole instead
// of joining its entries. Keys that are not named keep their values, and new keys are accepted.
void StandinState::mergeSettings(const QJsonObject &changes)
{
    std::lock_guard lock(m_settingsMutex);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        m_settings.insert(it.key(), it.value());
}

QString StandinState::issueServiceToken(const QString &kind, const QString &userId, qint64 lifetimeSeconds)
{
    QByteArray random(24, Qt::Uninitialized);
    // fillRange counts 32-bit words, hence 24 / 4 = 6. The buffer starts uninitialised, so its
    // size must stay a multiple of 4 for every byte to be filled.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    // 24 bytes become exactly 32 base64 characters, in the URL alphabet so that the token can
    // travel in headers and queries unescaped.
    const QString token = kind + '-' + QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    std::lock_guard lock(m_tokenMutex);
    // The expiry is stored as an absolute time in seconds. Expired entries stay in the hash and
    // are turned down on lookup.
    m_serviceTokens.insert(token, {kind, userId, QDateTime::currentSecsSinceEpoch() + lifetimeSeconds});
    return token;
}

std::optional<QString> StandinState::serviceTokenUser(const QString &kind, const QString &token) const
{
    std::lock_guard lock(m_tokenMutex);
    const auto it = m_serviceTokens.constFind(token);
    // The end test must come first, as the later ones read through the iterator. The kind must
    // match too, so an "appleDeveloper" token is no use as an "appleMusicUser" one. A token issued
    // at second 1000 for 60 seconds works through 1059 and fails at 1060.
    if (it == m_serviceTokens.constEnd() || it->kind != kind || it->expiresAt <= QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    return it->userId;
}

// Returns true once a response has been written, errors included; false means the path and method
// matched nothing here and the response is untouched.
bool StandinState::control(const httplib::Request &request, httplib::Response &response)
{
    const std::string &path = request.path;
    const std::string &method = request.method;

    if (path == "/__standin/settings" && method == "GET") {
        Reply::json(response, settings());
        return true;
    }
    if (path == "/__standin/settings" && method == "POST") {
        bool ok = false;
        const QJsonObject changes = Reply::body(request, &ok);
        if (!ok) {
            Reply::error(response, 400, "settings need a JSON object");
            return true;
        }
        mergeSettings(changes);
        // Answers with the full settings after the merge, not just the changes.
        Reply::json(response, settings());
        return true;
    }
    if (path == "/__standin/spotify/open" && method == "POST") {
        // What starting the Spotify application does: its computer device appears.
        mergeSettings(QJsonObject{{"spotifyComputerDevice", true}});
        Reply::empty(response);
        return true;
    }
    if (path == "/__standin/users" && method == "POST") {
        // A signed-in hosted user for a test: optional name, services linked (and synced at once).
        const QJsonObject body = Reply::body(request);
        // The user is created before the providers are checked, so after a 400 the user and the
        // links made from earlier entries remain.
        const QString userId = m_hosted.createUser(body.value("displayName").toString());
        const QJsonArray providers = body.value("link").toArray();
        // Leaving "synced" out counts as true; only an explicit false links without filling the
        // library.
        const bool synced = body.value("synced").toBool(true);
        for (const QJsonValue &value : providers) {
            const auto provider = Providers::fromWire(value.toString());
            if (!provider) {
                Reply::error(response, 400, "unknown provider " + value.toString());
                return true;
            }
            LibrarySync::connect(*this, userId, *provider);
            if (synced)
                LibrarySync::fillNow(*this, userId, *provider);
        }
        // Testing for the key lets a test pass 0 or a negative lifetime on purpose. Without the
        // key the shared setting decides, and 3600 applies if that setting is not an integer.
        const qint64 lifetime = body.contains("accessTokenLifetime")
            ? body.value("accessTokenLifetime").toInteger()
            : setting("accessTokenLifetime").toInteger(3600);
        const HostedStore::Tokens tokens = m_hosted.startSession(userId, lifetime);
        Reply::json(response, QJsonObject{
            {"userId", userId}, {"accessToken", tokens.accessToken}, {"refreshToken", tokens.refreshToken},
            {"expiresIn", tokens.expiresIn}, {"expiresAt", tokens.expiresAt},
        });
        return true;
    }
    // Opens a further session for an existing user, choosing the lifetime by the same rule as for
    // a new user.
    if (path == "/__standin/sessions" && method == "POST") {
        const QJsonObject body = Reply::body(request);
        const QString userId = body.value("userId").toString();
        if (!m_hosted.userExists(userId)) {
            Reply::error(response, 404, "no such user");
            return true;
        }
        const HostedStore::Tokens tokens = m_hosted.startSession(
            userId, body.contains("accessTokenLifetime") ? body.value("accessTokenLifetime").toInteger()
                                                         : setting("accessTokenLifetime").toInteger(3600));
        Reply::json(response, QJsonObject{
            {"userId", userId}, {"accessToken", tokens.accessToken}, {"refreshToken", tokens.refreshToken},
            {"expiresIn", tokens.expiresIn}, {"expiresAt", tokens.expiresAt},
        });
        return true;
    }
    if (path == "/__standin/rows" && method == "GET") {
        // Rows as stored, for assertions: one table, optionally one user's.
        const QString tableName = Reply::param(request, "table");
        const HostedStore::Table *table = HostedStore::table(tableName);
        if (!table) {
            Reply::error(response, 404, "no such table");
            return true;
        }
        const QString user = Reply::param(request, "user");
        // The filter runs inside the callback and copies the matching rows out, so the reference
        // to the stored rows is not used after the call. The owner column differs by table, so it
        // is read from the table's description.
        const QJsonArray rows = m_hosted.withRows(tableName, [&](HostedStore::Rows &all) {
            QJsonArray array;
            for (const QJsonObject &row : all)
                if (user.isEmpty() || row.value(table->owner).toString() == user)
                    array.append(row);
            return array;
        });
        Reply::json(response, rows);
        return true;
    }
    if (path == "/__standin/rows" && method == "POST") {
        // Rows written as they are (owner column included), for tests that need a given table state.
        bool ok = false;
        const QJsonObject body = Reply::body(request, &ok);
        const QString tableName = body.value("table").toString();
        const HostedStore::Table *table = HostedStore::table(tableName);
        // One answer covers both an unreadable body and an unknown table, and it comes before
        // anything is written.
        if (!ok || !table) {
            Reply::error(response, 400, "rows need a known table");
            return true;
        }
        const QJsonArray rows = body.value("rows").toArray();
        m_hosted.withRows(tableName, [&](HostedStore::Rows &all) {
            for (const QJsonValue &value : rows) {
                QJsonObject row = value.toObject();
                // An id is made up only where the table has that column, the test gave none, and
                // the id is not itself the owner column, where a generated value would name the
                // wrong owner.
                if (table->columns.contains("id") && !row.contains("id") && table->owner != "id")
                    row.insert("id", m_hosted.nextRowId());
                table->complete(row);
                // Rows are appended without looking for an existing one with the same id, so
                // posting a row twice stores it twice.
                all.append(row);
            }
            return 0;
        });
        Reply::empty(response);
        return true;
    }
    return false;
}
