#include "playback/DeezerEngine.h"

#include "core/API.h"
#include "core/Translation.h"

#include <QAudioOutput>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>

#include <QElapsedTimer>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <cmath>

DeezerEngine::PreviewLookup DeezerEngine::backendLookup()
{
    return [](QString trackId) -> QCoro::Task<QUrl> {
        const QByteArray answer = co_await API::request(
            QStringLiteral("/api/playback/deezer-preview?track=") + API::queryEscape(trackId));
        const QJsonValue preview = QJsonDocument::fromJson(answer).object().value(QStringLiteral("preview"));
        const QUrl url(preview.toString(), QUrl::StrictMode);
        if (!preview.isString() || !url.isValid() || url.isEmpty())
            throw ApiFailure(0, QStringLiteral("deezer-preview"));
        co_return url;
    };
}

DeezerEngine::DeezerEngine(PreviewLookup lookup)
    : m_lookup(std::move(lookup)), m_player(std::make_unique<QMediaPlayer>()),
      m_output(std::make_unique<QAudioOutput>())
{
    m_player->setAudioOutput(m_output.get());
    m_output->setVolume(m_volume);
}

DeezerEngine::~DeezerEngine()
{
    m_player->stop();
}

QCoro::Task<> DeezerEngine::play(QString id, Around, double start)
{
    std::weak_ptr<bool> alive = m_alive;
    QUrl url;
    bool failed = false;
    try {
        url = co_await m_lookup(id);
    } catch (...) {
        failed = true;
    }
    if (failed || !url.isValid() || url.isEmpty())
        throw PlaybackError(translate(QStringLiteral("L'extrait Deezer n'est pas disponible.")));
    if (alive.expired())
        co_return;
    m_player->setSource(url);
    m_output->setVolume(m_volume);
    if (start > 0 && std::isfinite(start)) {
        // A position is taken only once the preview is loaded: wait for that
        // (bounded), then seek.
        QMediaPlayer *player = m_player.get();
        QElapsedTimer waited;
        waited.start();
        while (!alive.expired() && player->source() == url && waited.elapsed() < seekLoadTimeoutMs) {
            const auto status = player->mediaStatus();
            if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
                || status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::InvalidMedia
                || status == QMediaPlayer::EndOfMedia)
                break;
            co_await qCoro(player, &QMediaPlayer::mediaStatusChanged, std::chrono::milliseconds(100));
        }
        if (alive.expired() || player->source() != url)
            co_return; // a newer play replaced this preview
        player->setPosition(qint64(start * 1000));
    }
    // Loading and sounding are not awaited.
    m_player->play();
}

QCoro::Task<> DeezerEngine::prepare(Around)
{
    co_return;
}

std::optional<QString> DeezerEngine::currentID() const
{
    return std::nullopt;
}

QCoro::Task<> DeezerEngine::resume()
{
    m_player->play();
    co_return;
}

QCoro::Task<> DeezerEngine::pause()
{
    m_player->pause();
    co_return;
}

QCoro::Task<> DeezerEngine::seek(double seconds)
{
    if (std::isfinite(seconds))
        m_player->setPosition(qint64(std::max(0.0, seconds) * 1000));
    co_return;
}

QCoro::Task<> DeezerEngine::setVolume(double volume)
{
    m_volume = float(volume);
    m_output->setVolume(m_volume);
    co_return;
}

QCoro::Task<std::optional<double>> DeezerEngine::position()
{
    if (m_player->source().isEmpty())
        co_return std::nullopt;
    co_return double(m_player->position()) / 1000.0;
}

QCoro::Task<std::optional<bool>> DeezerEngine::isPlaying()
{
    if (m_player->source().isEmpty())
        co_return std::nullopt;
    co_return m_player->playbackState() == QMediaPlayer::PlayingState;
}
