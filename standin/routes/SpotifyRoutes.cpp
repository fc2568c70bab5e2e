// The Spotify Web API's player paths under "/v1", for the tokens that the backend's
// "/api/playback/spotify-token" hands out. One player for the whole stand-in: a computer device
// named after this host (absent while the setting "spotifyComputerDevice" is false, as when the
// Spotify application is not running; POST "/__standin/spotify/open" turns it on) and a phone.
// The setting "spotifyDevices", when it is an array, replaces the device list as given.

#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>

#include <mutex>

namespace {

// Emulates a remote-controlled music player with one shared state, `player`, which the play,
// pause, seek and volume commands change and "/v1/me/player" reports. No timer runs: while
// playing, the position is `positionMs` plus the time passed since `since`, so 30000 with `since`
// 5000 ms ago means 35000. Each handler checks the token first, and commands then resolve a device
// before they take `playerMutex` and touch the state. Failed checks write their own error reply,
// so the handler only has to return.
struct Player {
    QString deviceId;       // the active device; empty: none
    QString trackKey;
    qint64 positionMs = 0;  // at `since`
    qint64 since = 0;       // ms since the epoch
    bool playing = false;
    int volume = 70;
};

// Guards `player`, and is not recursive: playerNow() takes it, and with it devices(), deviceKnown()
// and targetDevice(), so none of them is called while it is held.
std::mutex playerMutex;
Player player;

// Returns a copy, so callers can go on reading it after the lock is released.
Player playerNow()
{
    std::lock_guard lock(playerMutex);
    return player;
}

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The status goes both into the JSON body and onto the HTTP response; "reason" is left out when
// empty.
void spotifyError(httplib::Response &response, int status, const QString &message, const QString &reason = {})
{
    QJsonObject error{{"status", status}, {"message", message}};
    if (!reason.isEmpty())
        error.insert("reason", reason);
    Reply::json(response, QJsonObject{{"error", error}}, status);
}

// The id is the SHA-1 of the name in hex, so it stays the same between requests without being
// stored. Renaming a device gives it a new id, and a `player.deviceId` saved under the old name
// then no longer matches.
QString deviceIdFor(const QString &name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString computerName(const StandinState &state) { return state.setting("spotifyDeviceName").toString(); }

QJsonArray devices(const StandinState &state)
{
    const QJsonValue custom = state.setting("spotifyDevices");
    // A custom list is returned untouched: its "is_active" and "volume_percent" values do not
    // follow `player`.
    if (custom.isArray())
        return custom.toArray();
    // One snapshot serves the whole list, so the entries agree on which device is active. Both
    // show the same volume, as the player has just one.
    const Player now = playerNow();
    QJsonArray list;
    auto device = [&](const QString &name, const char *type) {
        const QString id = deviceIdFor(name);
        return QJsonObject{
            {"id", id}, {"is_active", now.deviceId == id}, {"is_private_session", false}, {"is_restricted", false},
            {"name", name}, {"type", type}, {"volume_percent", now.volume}, {"supports_volume", true},
        };
    };
    list.append(device(QStringLiteral("Téléphone de démo"), "Smartphone"));
    if (state.setting("spotifyComputerDevice").toBool(true))
        list.append(device(computerName(state), "Computer"));
    return list;
}

// Looks in the list as it stands now, so a device taken away by a setting stops being known at
// once, even if it was the active one.
bool deviceKnown(const StandinState &state, const QString &id)
{
    for (const QJsonValue &value : devices(state))
        if (value.toObject().value("id").toString() == id)
            return true;
    return false;
}

// Reads `p` without locking, so a caller passing the shared `player` must hold `playerMutex`. The
// clock counts only while playing, and the result is capped at the track's length: 205000 ms into
// a 200000 ms track gives 200000.
qint64 progress(const Player &p, double durationMs)
{
    qint64 at = p.positionMs + (p.playing ? nowMs() - p.since : 0);
    return std::min<qint64>(at, qint64(durationMs));
}

// On false the 401 reply is already written, and the handler must return without adding another.
bool checkToken(Service &service, const httplib::Request &request, httplib::Response &response)
{
    const QString token = Reply::bearer(request);
    if (token.isEmpty()) {
        spotifyError(response, 401, QStringLiteral("No token provided"));
        return false;
    }
    if (!service.state().serviceTokenUser("spotify", token)) {
        spotifyError(response, 401, QStringLiteral("The access token expired"));
        return false;
    }
    return true;
}

// Resolves the device a command goes to; answers 404 itself when there is none.
std::optional<QString> targetDevice(const StandinState &state, const httplib::Request &request, httplib::Response &response)
{
    // A device named in the request need not be the active one, which lets play move playback to
    // it. An unknown id is an error and does not fall back to the active device.
    if (request.has_param("device_id")) {
        const QString id = Reply::param(request, "device_id");
        if (!deviceKnown(state, id)) {
            spotifyError(response, 404, QStringLiteral("Device not found"));
            return std::nullopt;
        }
        return id;
    }
    const QString active = playerNow().deviceId;
    // The stored device may have left the list since it was last used, which counts the same as
    // having none.
    if (active.isEmpty() || !deviceKnown(state, active)) {
        spotifyError(response, 404, QStringLiteral("Player command failed: No active device found"), "NO_ACTIVE_DEVICE");
        return std::nullopt;
    }
    return active;
}

// Text that is not a whole number, such as "12.5" or an empty string, gives nullopt instead of 0,
// so callers can tell a bad value from a real zero.
std::optional<qint64> integerParam(const httplib::Request &request, const char *key)
{
    bool ok = false;
    const qint64 value = Reply::param(request, key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

namespace Routes {

void spotify(Service &service)
{
    StandinState &state = service.state();

    service.route("GET", "/v1/me/player/devices", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkToken(service, request, response))
            return;
        Reply::json(response, QJsonObject{{"devices", devices(state)}});
    });

    service.route("PUT", "/v1/me/player/play", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkToken(service, request, response))
            return;
        // Must come before the lock below, because targetDevice() takes `playerMutex` itself.
        const auto device = targetDevice(state, request, response);
        if (!device)
            return;
        // Stays empty when the request names no track, which means "resume the current one"
        // further down.
        QString trackKey;
        qint64 position = 0;
        if (!request.body.empty()) {
            bool ok = false;
            const QJsonObject body = Reply::body(request, &ok);
            if (!ok) {
                spotifyError(response, 400, QStringLiteral("Malformed json"));
                return;
            }
            if (body.contains("uris")) {
                // Only the first URI is used; there is no queue.
                const QString uri = body.value("uris").toArray().first().toString();
                const QString prefix = QStringLiteral("spotify:track:");
                // A URI of another kind and a track the catalogue does not know both end as an
                // empty key, and so as the 400 below.
                trackKey = uri.startsWith(prefix) ? state.catalogue().keyFor(Provider::Spotify, "track", uri.mid(prefix.size())) : QString();
                if (trackKey.isEmpty()) {
                    spotifyError(response, 400, QStringLiteral("Invalid track uri: %1").arg(uri));
                    return;
                }
            }
            if (body.contains("position_ms")) {
                if (!body.value("position_ms").isDouble() || body.value("position_ms").toDouble() < 0) {
                    spotifyError(response, 400, QStringLiteral("position_ms must be a non-negative integer"));
                    return;
                }
                position = qint64(body.value("position_ms").toDouble());
            }
        }
        // The request is fully checked by now, so a rejected one has left the player as it was.
        // The lock is held to the end so that the fields change together.
        std::lock_guard lock(playerMutex);
        // Resuming needs a track from an earlier play command.
        if (trackKey.isEmpty() && player.trackKey.isEmpty()) {
            spotifyError(response, 404, QStringLiteral("Player command failed: Nothing to resume"), "NO_ACTIVE_DEVICE");
            return;
        }
        if (!trackKey.isEmpty()) {
            player.trackKey = trackKey;
            player.positionMs = position;
        } else if (player.playing) {
            // Play while already playing: bank the elapsed time before `since` is reset below, or
            // the position would jump back. With 10000 stored and 4000 ms elapsed, it becomes
            // 14000. A paused player already has its full position stored.
            player.positionMs += nowMs() - player.since;
        }
        player.deviceId = *device;
        // Restarts the clock for a new track and a resumed one alike; time spent paused is thereby
        // not counted.
        player.since = nowMs();
        player.playing = true;
        Reply::empty(response, 204);
    });

    service.route("PUT", "/v1/me/player/pause", [&](const httplib::Request &request, httplib::Response &response) {
        // Stops at the first check that fails, so only one error reply is written. The device is
        // only checked, since there is a single player to pause.
        if (!checkToken(service, request, response) || !targetDevice(state, request, response))
            return;
        std::lock_guard lock(playerMutex);
        // Pausing a paused player changes nothing and still answers 204; adding the elapsed time
        // again would move the position forward.
        if (player.playing) {
            player.positionMs += nowMs() - player.since;
            player.playing = false;
        }
        Reply::empty(response, 204);
    });

    service.route("PUT", "/v1/me/player/seek", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkToken(service, request, response))
            return;
        const auto position = integerParam(request, "position_ms");
        // The value is checked before the device, so a bad position gives 400 even when no device
        // is active.
        if (!position || *position < 0) {
            spotifyError(response, 400, QStringLiteral("position_ms must be a non-negative integer"));
            return;
        }
        if (!targetDevice(state, request, response))
            return;
        std::lock_guard lock(playerMutex);
        player.positionMs = *position;
        // Has to move with `positionMs`: after 20000 ms of playing, a seek to 60000 with the old
        // `since` would report 80000.
        player.since = nowMs();
        Reply::empty(response, 204);
    });

    service.route("PUT", "/v1/me/player/volume", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkToken(service, request, response))
            return;
        const auto volume = integerParam(request, "volume_percent");
        // Both ends are allowed, and the range check is what lets the value be narrowed to int
        // below.
        if (!volume || *volume < 0 || *volume > 100) {
            spotifyError(response, 400, QStringLiteral("volume_percent must be between 0 and 100"));
            return;
        }
        if (!targetDevice(state, request, response))
            return;
        std::lock_guard lock(playerMutex);
        player.volume = int(*volume);
        Reply::empty(response, 204);
    });

    service.route("GET", "/v1/me/player", [&](const httplib::Request &request, httplib::Response &response) {
        if (!checkToken(service, request, response))
            return;
        // Fetched before locking, because devices() locks `playerMutex` through playerNow().
        const QJsonArray list = devices(state);
        std::lock_guard lock(playerMutex);
        QJsonObject device;
        for (const QJsonValue &value : list)
            if (value.toObject().value("id").toString() == player.deviceId)
                device = value.toObject();
        const CatalogueSong *song = state.catalogue().song(player.trackKey);
        // Also the answer when the active device has left the list, though the player keeps its
        // track and position.
        if (device.isEmpty() || !song) {
            Reply::empty(response, 204);   // no active device
            return;
        }
        // The catalogue holds seconds, the player milliseconds.
        const double durationMs = song->duration * 1000;
        const qint64 at = progress(player, durationMs);
        // The end of a track is noticed here, when someone asks. progress() caps at the duration,
        // so reaching it means the track is over; the player is then stopped at the end, and this
        // same reply already says "is_playing" false.
        if (player.playing && at >= qint64(durationMs)) {
            player.positionMs = qint64(durationMs);
            player.playing = false;
        }
        // Turns the catalogue key back into the service's own id, the reverse of keyFor() in the
        // play command, so the "uri" sent here can be played again.
        const QString id = state.catalogue().serviceId(Provider::Spotify, "track", song->key);
        Reply::json(response, QJsonObject{
            {"device", device}, {"shuffle_state", false}, {"repeat_state", "off"},
            {"timestamp", nowMs()}, {"progress_ms", at}, {"is_playing", player.playing},
            {"currently_playing_type", "track"},
            {"item", QJsonObject{
                {"id", id}, {"uri", "spotify:track:" + id}, {"name", song->title}, {"type", "track"},
                {"duration_ms", qint64(durationMs)},
                {"artists", QJsonArray{QJsonObject{{"name", song->artist}}}},
                {"album", QJsonObject{{"name", state.catalogue().album(song->album)->title}}},
            }},
        });
    });
}

} // namespace Routes
