/*
 * Plays Spotify tracks either on a Spotify Connect device through the Web API or, when that path
 * fails, through the shared Apple engine. play chooses the mode, and the other playback calls
 * follow m_mode. Web API calls go through send, which gets its token from accessToken, while
 * ensureDevice finds a computer to play on, launching Spotify if need be. Token, device id, last
 * state and refusal are kept between calls. The engine can go away while a request is suspended,
 * so the request coroutines hold a weak reference to m_alive and test it before they touch members
 * again.
 */
#include "playback/SpotifyEngine.h"

#include "audio/SystemVolume.h"
#include "core/API.h"
#include "core/Config.h"
#include "core/Network.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {
// Raised for failures on the Connect path. It does not leave play, command or state, which catch
// everything thrown by their requests.
class SpotifyFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A steady clock, so that setting the system time neither prolongs nor cuts short a token or a
// stored state.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Seconds or a volume scaled to a whole number, the fraction cut off.
std::optional<long long> whole(double value)
{
    // Casting NaN, an infinity or a value beyond long long would be undefined. The bound lies
    // below 2^53, so the result also fits a double exactly when it goes into JSON.
    if (!std::isfinite(value) || std::abs(value) > 9.0e15)
        return std::nullopt;
    return static_cast<long long>(value);
}

QCoro::Task<QString> backendToken()
{
    const QByteArray answer = co_await API::request(QStringLiteral("/api/playback/spotify-token"));
    const QJsonValue token = QJsonDocument::fromJson(answer).object().value(QStringLiteral("accessToken"));
    // A body that is not JSON ends here too, since it yields an empty object. Status 0 is not one
    // that accessToken takes as a refusal, so a later play tries Connect again.
    if (!token.isString())
        throw ApiFailure(0, QStringLiteral("spotify-token"));
    co_return token.toString();
}
} // namespace

// --- Launcher ------------------------------------------------------------------

QString DesktopSpotifyLauncher::desktopEntry()
{
    for (const QString &name : {QStringLiteral("applications/spotify.desktop"),
                               QStringLiteral("applications/com.spotify.Client.desktop")}) {
        const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QStringList DesktopSpotifyLauncher::execCommand(const QString &execLine)
{
    // Splitting respects quotes, so a quoted program path with spaces stays one word. "spotify %U"
    // comes out as just "spotify".
    QStringList words = QProcess::splitCommand(execLine);
    // Field codes (%U, %f, ...) stand for files to open: we open none.
    static const QRegularExpression fieldCode(QStringLiteral("^%[a-zA-Z]$"));
    words.removeIf([](const QString &word) { return fieldCode.match(word).hasMatch(); });
    return words;
}

bool DesktopSpotifyLauncher::isInstalled()
{
    return !desktopEntry().isEmpty();
}

QCoro::Task<> DesktopSpotifyLauncher::open()
{
    // Without a desktop entry the path is empty, the file does not open and the call ends quietly.
    QFile file(desktopEntry());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        co_return;
    QTextStream in(&file);
    bool inMainGroup = false;
    QString exec;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Other groups, such as desktop actions, can have an Exec line of their own; only the one
        // in the main group starts the application.
        if (line.startsWith(u'['))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec="))) {
            exec = line.mid(5);
            break;
        }
    }
    const QStringList command = execCommand(exec);
    if (command.isEmpty())
        co_return;
    // Detached, so that Spotify keeps running when this program quits.
    QProcess::startDetached(command.first(), command.mid(1));
}

// --- Engine ----------------------------------------------------------------------

SpotifyEngine::SpotifyEngine(std::shared_ptr<SpotifyViaAppleEngine> apple, Services services)
    : m_apple(std::move(apple)), m_services(std::move(services))
{
    // Services left empty by the caller get their real version here, so the rest of the class
    // calls these five without checking. apiBase may stay empty; send then takes the address from
    // the configuration.
    if (!m_services.fetchToken)
        m_services.fetchToken = backendToken;
    if (!m_services.launcher)
        m_services.launcher = std::make_shared<DesktopSpotifyLauncher>();
    if (!m_services.sleep)
        m_services.sleep = realSleeper();
    if (!m_services.now)
        m_services.now = steadySeconds;
    if (!m_services.hostName)
        m_services.hostName = [] { return QSysInfo::machineHostName(); };
}

SpotifyEngine::~SpotifyEngine() = default;

QCoro::Task<QString> SpotifyEngine::accessToken()
{
    if (m_token && m_token->expires > m_services.now())
        co_return QString(m_token->value); // a copy: QCoro 0.8 moves from a co_returned lvalue
    std::weak_ptr<bool> alive = m_alive;
    QString value;
    bool refused = false;
    bool failed = false;
    try {
        value = co_await m_services.fetchToken();
    } catch (const ApiFailure &failure) {
        // Either status sets m_connectRefused below, after which play goes straight to Apple.
        // Other failures leave it alone, so the next play asks for a token again.
        refused = failure.status == 409 || failure.status == 403;
        failed = true;
    } catch (...) {
        failed = true;
    }
    // The failure was only noted in the catch blocks, because m_connectRefused and m_token may be
    // touched only after this test.
    if (alive.expired())
        throw SpotifyFailure("engine gone");
    if (refused)
        m_connectRefused = true;
    if (failed)
        throw SpotifyFailure("no Spotify token");
    // The backend's own expiry is not read: a token serves 45 minutes at most.
    m_token = Token{value, m_services.now() + tokenLifetime};
    co_return value;
}

// Sends one Web API request and returns its status and body. A 403 throws, as do a missing token
// and a bad address; other statuses are left to the caller.
QCoro::Task<SpotifyEngine::Reply> SpotifyEngine::send(QByteArray method, QString path,
                                                      std::optional<QJsonObject> body, bool markRefused)
{
    std::weak_ptr<bool> alive = m_alive;
    const QUrl base = m_services.apiBase ? *m_services.apiBase
                                         : Config::serviceURL(QStringLiteral("OrbelSpotifyAPIURL"));
    // Trailing slashes go so that adding "/v1" does not double them: a base path of "/api/" leads
    // to "/api/v1/me/player".
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    // setPath would encode a question mark as part of the path, so "/me/player/play?device_id=a"
    // is taken apart and its query set separately.
    const qsizetype queryAt = path.indexOf(u'?');
    QUrl url = base;
    url.setPath(basePath + QStringLiteral("/v1") + path.left(queryAt < 0 ? path.size() : queryAt));
    if (queryAt >= 0)
        url.setQuery(path.mid(queryAt + 1), QUrl::StrictMode);
    // Tested before the token is fetched, so a bad address costs no request.
    if (!url.isValid())
        throw SpotifyFailure("bad Web API address");

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    const QString token = co_await accessToken();
    if (alive.expired())
        throw SpotifyFailure("engine gone");
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QByteArray payload;
    if (body) {
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    } else if (method == "PUT") {
        // An empty body, said so: servers may refuse a PUT of unknown length.
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    }
    const Network::Reply reply =
        co_await Network::send(request, method, payload, std::chrono::milliseconds(requestTimeoutMs));
    if (alive.expired())
        throw SpotifyFailure("engine gone");
    // Status 0 lies outside the ranges the callers accept, so a reply that is not HTTP counts as a
    // failed request.
    if (!reply.isHttp)
        co_return Reply{0, reply.body};
    // Only startPlayback passes markRefused. A refused pause or state query throws as well, but
    // does not turn play away from Connect.
    if (reply.status == 403) {
        // The account may not control playback.
        if (markRefused)
            m_connectRefused = true;
        throw SpotifyFailure("playback control refused");
    }
    // The next request fetches a new token; this one is not repeated. When it was a play request,
    // startPlayback throws on the 401 and that track goes to Apple.
    if (reply.status == 401)
        m_token.reset();
    co_return Reply{reply.status, reply.body};
}

QList<SpotifyEngine::Device> SpotifyEngine::decodeDevices(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue list = document.object().value(QStringLiteral("devices"));
    // One device that does not decode refuses the whole list, which devices then turns into an
    // empty one.
    if (!document.isObject() || !list.isArray())
        throw SpotifyFailure("device list does not decode");
    QList<Device> devices;
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        const QJsonValue type = object.value(QStringLiteral("type"));
        const QJsonValue active = object.value(QStringLiteral("is_active"));
        // An id may be null or missing: such a device is kept in the list without one, and
        // pickDevice passes over it.
        if (!value.isObject() || !name.isString() || !type.isString() || !active.isBool()
            || !(id.isString() || id.isNull() || id.isUndefined()))
            throw SpotifyFailure("device does not decode");
        Device device;
        if (id.isString())
            device.id = id.toString();
        device.name = name.toString();
        device.type = type.toString();
        device.isActive = active.toBool();
        devices.append(device);
    }
    return devices;
}

// Considers only computers with an id, in this order: the one named exactly like this host, the
// active one, the first listed. An active phone is not chosen, and an active laptop loses to an
// idle computer with the host's name.
std::optional<QString> SpotifyEngine::pickDevice(const QList<Device> &devices, const QString &hostName)
{
    QList<Device> computers;
    for (const auto &device : devices) {
        if (device.type == QLatin1String("Computer") && device.id)
            computers.append(device);
    }
    if (computers.isEmpty())
        return std::nullopt;
    for (const auto &device : computers) {
        if (device.name == hostName)
            return device.id;
    }
    for (const auto &device : computers) {
        if (device.isActive)
            return device.id;
    }
    return computers.first().id;
}

QCoro::Task<QList<SpotifyEngine::Device>> SpotifyEngine::devices()
{
    const Reply reply = co_await send("GET", QStringLiteral("/me/player/devices"), std::nullopt, false);
    // A bad status reads as "no devices yet", so ensureDevice may go on polling. What send throws
    // is not caught here and ends the search.
    if (reply.status != 200)
        co_return QList<Device>{};
    try {
        co_return decodeDevices(reply.body);
    } catch (const SpotifyFailure &) {
        co_return QList<Device>{};
    }
}

QCoro::Task<QString> SpotifyEngine::ensureDevice()
{
    // The stored id is not compared with the current list. That it is out of date shows only when
    // a play request gets a 404.
    if (m_deviceId)
        co_return QString(*m_deviceId); // a copy: QCoro 0.8 moves from a co_returned lvalue
    std::weak_ptr<bool> alive = m_alive;
    // (Awaited results go to locals first: g++ 12 mishandles temporaries
    // inside larger expressions around co_await.)
    QList<Device> listed = co_await devices();
    auto found = pickDevice(listed, m_services.hostName());
    if (alive.expired())
        throw SpotifyFailure("engine gone");
    if (found) {
        m_deviceId = found;
        co_return *found;
    }
    // Reached only when no computer is listed, so a running Spotify that is already known is not
    // launched again.
    if (!m_services.launcher->isInstalled())
        throw SpotifyFailure("Spotify is not installed");
    co_await m_services.launcher->open();
    // Each round sleeps first, which gives the application time to register, and then lists the
    // devices again. An empty list means another round, until pollAttempts are used up.
    for (int attempt = 0; attempt < pollAttempts; ++attempt) {
        if (alive.expired())
            throw SpotifyFailure("engine gone");
        co_await m_services.sleep(pollInterval);
        if (alive.expired())
            throw SpotifyFailure("engine gone");
        listed = co_await devices();
        found = pickDevice(listed, m_services.hostName());
        if (alive.expired())
            throw SpotifyFailure("engine gone");
        if (found) {
            m_deviceId = found;
            co_return *found;
        }
    }
    throw SpotifyFailure("no Spotify device appeared");
}

// "/me/player/pause" gets "?device_id=…", while "/me/player/seek?position_ms=5" already has a
// query and gets "&device_id=…". Without a known device the path stays as it is.
QString SpotifyEngine::withDevice(QString path) const
{
    if (!m_deviceId)
        return path;
    path += path.contains(u'?') ? u'&' : u'?';
    // The id comes from the Web API: encoded so that it stays one query value.
    return path + QStringLiteral("device_id=") + QString::fromLatin1(QUrl::toPercentEncoding(*m_deviceId));
}

QCoro::Task<> SpotifyEngine::startPlayback(QString id, double start)
{
    // The fraction of a millisecond is cut off: 12.3456 seconds become 12345.
    const auto positionMs = whole(start * 1000);
    if (!positionMs)
        throw SpotifyFailure("start is not a number");
    const QJsonObject body{
        {QStringLiteral("uris"), QJsonArray{QStringLiteral("spotify:track:") + id}},
        {QStringLiteral("position_ms"), double(*positionMs)},
    };
    std::weak_ptr<bool> alive = m_alive;
    QString device = co_await ensureDevice();
    auto playPath = [](const QString &deviceId) {
        return QStringLiteral("/me/player/play?device_id=") + QString::fromLatin1(QUrl::toPercentEncoding(deviceId));
    };
    // The only kind of request sent with markRefused, so a 403 here makes later plays skip
    // Connect.
    Reply reply = co_await send("PUT", playPath(device), body, true);
    if (alive.expired())
        throw SpotifyFailure("engine gone");
    // The stored id must be cleared first, or ensureDevice would hand back the same device. It may
    // launch Spotify again. A second 404 is not retried and throws below.
    if (reply.status == 404) {
        // The device is gone: find another one and try once more.
        m_deviceId.reset();
        device = co_await ensureDevice();
        reply = co_await send("PUT", playPath(device), body, true);
    }
    if (reply.status < 200 || reply.status > 299)
        throw SpotifyFailure("play request failed");
}

// Tries Connect first unless it has been refused, and otherwise lets the Apple engine play.
// Connect failures do not reach the caller; they only decide the mode.
QCoro::Task<> SpotifyEngine::play(QString id, Around around, double start)
{
    std::weak_ptr<bool> alive = m_alive;
    bool connected = false;
    if (!m_connectRefused) {
        try {
            // A missing token ends the attempt before a device is looked for. A fetched one stays
            // in m_token for the requests that follow.
            co_await accessToken();
            co_await startPlayback(id, start);
            connected = true;
        } catch (...) {
            // Every failure of the Connect path plays the Apple Music match instead.
        }
    }
    // The catch above also swallows "engine gone", so this has to be tested again before m_mode is
    // read.
    if (alive.expired())
        co_return;
    if (connected) {
        // Coming from Apple mode, that engine has to be paused, or it would play on beside
        // Spotify. This waits until Connect has accepted the track.
        if (m_mode == Mode::apple)
            co_await m_apple->pause();
        m_mode = Mode::connect;
        co_return;
    }
    // The reverse switch: the Spotify device is paused before Apple starts. command swallows
    // failures, so a device that does not answer does not keep Apple from playing.
    if (m_mode == Mode::connect)
        co_await command("PUT", QStringLiteral("/me/player/pause"));
    if (alive.expired())
        co_return;
    // Set before the Apple engine starts, so that a pause or seek arriving meanwhile already goes
    // to it.
    m_mode = Mode::apple;
    co_await m_apple->play(id, around, start);
}

// Best effort for playback controls: the status is not looked at and exceptions end here, so
// callers cannot tell whether the command took effect.
QCoro::Task<> SpotifyEngine::command(QByteArray method, QString path)
{
    try {
        co_await send(method, withDevice(path), std::nullopt, false);
    } catch (...) {
    }
}

QCoro::Task<> SpotifyEngine::prepare(Around around)
{
    // In Connect mode this does nothing.
    if (m_mode == Mode::apple)
        co_await m_apple->prepare(around);
}

std::optional<QString> SpotifyEngine::currentID() const
{
    // In Connect mode no id is given, even while a track is playing.
    if (m_mode == Mode::apple)
        return m_apple->currentSpotifyID();
    return std::nullopt;
}

QCoro::Task<> SpotifyEngine::resume()
{
    if (m_mode == Mode::apple)
        co_await m_apple->resume();
    else
        co_await command("PUT", QStringLiteral("/me/player/play"));
}

QCoro::Task<> SpotifyEngine::pause()
{
    if (m_mode == Mode::apple)
        co_await m_apple->pause();
    else
        co_await command("PUT", QStringLiteral("/me/player/pause"));
}

QCoro::Task<> SpotifyEngine::seek(double seconds)
{
    if (m_mode == Mode::apple) {
        co_await m_apple->seek(seconds);
        co_return;
    }
    // 61.5 seconds are sent as 61500. A value that is not finite sends nothing.
    if (const auto ms = whole(seconds * 1000))
        co_await command("PUT", QStringLiteral("/me/player/seek?position_ms=%1").arg(*ms));
}

QCoro::Task<> SpotifyEngine::setVolume(double volume)
{
    if (m_mode == Mode::apple) {
        // Apple mode changes the output volume of the system, whereas Connect changes that of the
        // Spotify device.
        setSystemOutputVolume(volume);
        co_return;
    }
    // 0.755 is sent as 75: the fraction is cut off, not rounded. The range is not limited here.
    if (const auto percent = whole(volume * 100))
        co_await command("PUT", QStringLiteral("/me/player/volume?volume_percent=%1").arg(*percent));
}

// Gives progress in seconds and whether it plays, either of which may be absent. position and
// isPlaying each take one half of this answer.
QCoro::Task<std::pair<std::optional<double>, std::optional<bool>>> SpotifyEngine::state()
{
    using Answer = std::pair<std::optional<double>, std::optional<bool>>;
    if (m_mode == Mode::apple) {
        const std::optional<double> progress = co_await m_apple->position();
        co_return Answer{progress, m_apple->apple().playingState()};
    }
    // Asking for the position and then for isPlaying thus costs one request. The stored progress
    // is returned as it was, without adding the time passed since.
    if (m_lastState && m_services.now() - m_lastState->at < stateReuse)
        co_return Answer{m_lastState->progress, m_lastState->playing};
    std::weak_ptr<bool> alive = m_alive;
    Reply reply;
    try {
        reply = co_await send("GET", QStringLiteral("/me/player"), std::nullopt, false);
    } catch (...) {
        co_return Answer{};
    }
    // Failed answers are not stored, so the next call asks again instead of waiting for stateReuse
    // to pass.
    if (alive.expired() || reply.status != 200)
        co_return Answer{};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return Answer{};
    const QJsonObject object = document.object();
    const QJsonValue progress = object.value(QStringLiteral("progress_ms"));
    const QJsonValue playing = object.value(QStringLiteral("is_playing"));
    // Missing and null are accepted as unknown, but a wrong type or a fraction such as 1500.5
    // refuses the whole answer, the playing flag included.
    const bool progressOk = progress.isUndefined() || progress.isNull()
        || (progress.isDouble() && std::floor(progress.toDouble()) == progress.toDouble());
    const bool playingOk = playing.isUndefined() || playing.isNull() || playing.isBool();
    if (!progressOk || !playingOk)
        co_return Answer{};
    State state;
    // Taken after the reply has arrived, so the time spent on the request does not count towards
    // its age.
    state.at = m_services.now();
    // Milliseconds to seconds: 61500 gives 61.5.
    if (progress.isDouble())
        state.progress = progress.toDouble() / 1000.0;
    if (playing.isBool())
        state.playing = playing.toBool();
    m_lastState = state;
    co_return Answer{state.progress, state.playing};
}

QCoro::Task<std::optional<double>> SpotifyEngine::position()
{
    const auto answer = co_await state();
    co_return answer.first;
}

QCoro::Task<std::optional<bool>> SpotifyEngine::isPlaying()
{
    const auto answer = co_await state();
    co_return answer.second;
}

bool SpotifyEngine::playsInApplication() const
{
    // False in Connect mode, where the sound comes from the Spotify device.
    return m_mode == Mode::apple && m_apple->playsInApplication();
}

std::optional<double> SpotifyEngine::playableLength() const
{
    // Only the Apple engine can give a length; in Connect mode there is none.
    if (m_mode == Mode::apple)
        return m_apple->playableLength();
    return std::nullopt;
}
