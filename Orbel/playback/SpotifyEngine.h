#pragma once

#include "playback/PlaybackEngine.h"
#include "playback/SpotifyViaAppleEngine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Finds and starts the Spotify desktop application. Tests use a fake.
class SpotifyLauncher
{
public:
    virtual ~SpotifyLauncher() = default;
    // Whether the application is installed.
    virtual bool isInstalled() = 0;
    // Starts it in the background; a failure to start is not reported.
    virtual QCoro::Task<> open() = 0;
};

// The application as the desktop knows it: the "spotify.desktop" entry (or the
// Flatpak's) in the XDG data folders, started with the command of its Exec line.
class DesktopSpotifyLauncher : public SpotifyLauncher
{
public:
    bool isInstalled() override;
    QCoro::Task<> open() override;

    // The desktop entry's path, empty when none is found.
    static QString desktopEntry();
    // The program and arguments of an Exec line, with its field codes removed.
    static QStringList execCommand(const QString &execLine);
};

// Remote-controls the Spotify desktop application through the Spotify Web API
// with a token from the backend. When that path fails in any way it plays the
// track's Apple Music match instead, and sends the transport commands to
// whichever path is playing.
class SpotifyEngine : public PlaybackEngine
{
public:
    enum class Mode { unknown, connect, apple };

    struct Device {
        std::optional<QString> id;
        QString name;
        QString type;
        bool isActive = false;
    };

    struct Reply {
        int status = 0;
        QByteArray body;
    };

    // What the engine needs from outside; empty members take the defaults.
    struct Services {
        // The backend's Spotify access token. Throws ApiFailure or anything else.
        std::function<QCoro::Task<QString>()> fetchToken;
        // The Web API host; "/v1" is added. Default: "OrbelSpotifyAPIURL".
        std::optional<QUrl> apiBase;
        std::shared_ptr<SpotifyLauncher> launcher;
        EngineSleeper sleep;
        std::function<double()> now;   // seconds on a monotonic clock
        std::function<QString()> hostName;
    };

    SpotifyEngine(std::shared_ptr<SpotifyViaAppleEngine> apple, Services services = {});
    ~SpotifyEngine() override;

    QCoro::Task<> play(QString id, Around around, double start) override;
    QCoro::Task<> prepare(Around around) override;
    std::optional<QString> currentID() const override;
    QCoro::Task<> resume() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(double seconds) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<std::optional<double>> position() override;
    QCoro::Task<std::optional<bool>> isPlaying() override;
    // The Apple Music match's, while it plays; the Spotify application plays whole tracks.
    std::optional<double> playableLength() const override;
    // The Apple Music match does; the Spotify application tells the desktop itself.
    bool playsInApplication() const override;

    Mode mode() const { return m_mode; }
    bool connectRefused() const { return m_connectRefused; }
    const std::optional<QString> &deviceId() const { return m_deviceId; }

    static constexpr double tokenLifetime = 2700;
    static constexpr double stateReuse = 0.5;
    static constexpr double pollInterval = 0.75;
    static constexpr int pollAttempts = 20;
    static constexpr int requestTimeoutMs = 60000;

    // The device list of one answer; throws when it does not decode.
    static QList<Device> decodeDevices(const QByteArray &body);
    // The device to play on, preferring one named like this computer, then
    // the active one.
    static std::optional<QString> pickDevice(const QList<Device> &devices, const QString &hostName);

private:
    struct Token {
        QString value;
        double expires = 0;
    };
    struct State {
        double at = 0;
        std::optional<double> progress;
        std::optional<bool> playing;
    };

    QCoro::Task<QString> accessToken();
    QCoro::Task<Reply> send(QByteArray method, QString path, std::optional<QJsonObject> body, bool markRefused);
    QCoro::Task<QList<Device>> devices();
    QCoro::Task<QString> ensureDevice();
    QCoro::Task<> startPlayback(QString id, double start);
    QCoro::Task<std::pair<std::optional<double>, std::optional<bool>>> state();
    // Sends a transport command to the device, dropping every failure.
    QCoro::Task<> command(QByteArray method, QString path);
    QString withDevice(QString path) const;

    std::shared_ptr<SpotifyViaAppleEngine> m_apple;
    Services m_services;
    std::optional<Token> m_token;
    std::optional<QString> m_deviceId;
    Mode m_mode = Mode::unknown;
    bool m_connectRefused = false;
    std::optional<State> m_lastState;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
