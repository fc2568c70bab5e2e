/*
 * Looks up the preview address of a track, downloads its bytes and plays them from memory. play()
 * awaits the address, resets the item's flags and starts load(), which hands the bytes to the
 * media player later. Until then resume(), pause() and seek() only record what is wanted in
 * m_wantsToPlay and m_pendingPosition; load() and applyPendingPosition() act on it once the player
 * can. play() and load() check after their await that the engine still exists, and load() also
 * compares item numbers.
 */
#include "playback/DeezerEngine.h"

#include "audio/MediaPlayerTeardown.h"
#include "core/API.h"
#include "core/Network.h"
#include "core/Translation.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>

#include <cmath>
#include <utility>

namespace {

// A host is required as well as the scheme, so a local file address or the empty QUrl left by a
// failed lookup is refused.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

PlaybackError unavailable()
{
    return PlaybackError(translate(QStringLiteral("L'extrait Deezer n'est pas disponible.")));
}

} // namespace

DeezerEngine::PreviewLookup DeezerEngine::backendLookup()
{
    return [](QString trackId) -> QCoro::Task<QUrl> {
        const QByteArray answer = co_await API::request(
            QStringLiteral("/api/playback/deezer-preview?track=") + API::queryEscape(trackId));
        const QJsonValue preview = QJsonDocument::fromJson(answer).object().value(QStringLiteral("preview"));
        const QUrl url(preview.toString(), QUrl::StrictMode);
        // A missing or non-string field reads as an empty string, which gives an invalid address,
        // so these cases end in the same throw. play() catches it and reports its own error.
        if (!preview.isString() || !isWebAddress(url))
            throw ApiFailure(0, QStringLiteral("deezer-preview"));
        co_return url;
    };
}

DeezerEngine::DeezerEngine(PreviewLookup lookup) : m_lookup(std::move(lookup)) {}

DeezerEngine::~DeezerEngine()
{
    // The media player reads the bytes until it goes: it goes first.
    if (m_player)
        emptyBeforeDeletion(m_player.get());
    m_player.reset();
    // The media player was given a plain pointer to this output, so the output goes after it.
    m_output.reset();
}

void DeezerEngine::ensureMediaPlayer()
{
    if (m_player)
        return;
    // Made on the first play only: the first media player loads the whole media backend.
    m_player = std::make_unique<QMediaPlayer>();
    m_output = std::make_unique<QAudioOutput>();
    // setVolume() may have run before the output existed; m_volume kept its value.
    m_output->setVolume(m_volume);
    m_player->setAudioOutput(m_output.get());
    // Both signals lead to applyPendingPosition() because the media can become ready before or
    // after the player enters the playing state. With the media player as context object, the
    // connections end when it is destroyed.
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this] { applyPendingPosition(); });
    QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, m_player.get(),
                     [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            m_begun = false; // ended: the next play starts the pipeline again
        applyPendingPosition();
    });
}

QCoro::Task<> DeezerEngine::play(QString id, Around, double start)
{
    // m_alive dies with the engine, so an expired weak pointer after the await means that no
    // member may be touched.
    std::weak_ptr<bool> alive = m_alive;
    QUrl url;
    try {
        url = co_await m_lookup(id);
    } catch (...) {
    }
    // Only a web address is fetched: the answer must not make the player read local files.
    if (!isWebAddress(url))
        throw unavailable();
    if (alive.expired())
        co_return;

    ensureMediaPlayer();
    // The previous item goes at once, also when the new preview has the same address.
    m_player->stop();
    // The player lets go of the old buffer here, before m_bytes frees it.
    m_player->setSource(QUrl());
    m_bytes.reset();
    const quint64 item = ++m_item;
    m_hasItem = true;
    m_handedOver = false;
    m_begun = false;
    m_failed = false;
    m_wantsToPlay = true;
    // Stays set, even at 0, until playback begins, so position() reports the requested start in
    // the meantime. A negative, NaN or infinite start becomes 0.
    m_pendingPosition = std::isfinite(start) ? std::max(0.0, start) : 0.0;
    m_output->setVolume(m_volume);
    // Loading and sounding are not awaited.
    load(item, url);
}

QCoro::Task<> DeezerEngine::load(quint64 item, QUrl url)
{
    std::weak_ptr<bool> alive = m_alive;
    std::optional<QByteArray> body;
    try {
        const Network::Reply reply = co_await Network::send(QNetworkRequest(url), "GET", {},
                                                            Network::defaultTimeout, BodyKind::Preview);
        if (reply.isHttp && reply.status / 100 == 2 && !reply.body.isEmpty())
            body = reply.body;
    } catch (...) {
    }
    if (alive.expired() || item != m_item)
        co_return; // a newer play replaced this preview
    if (!body) {
        // Nothing reports a preview that cannot be loaded; the item simply does not play.
        m_failed = true;
        co_return;
    }
    m_bytes = std::make_unique<QBuffer>();
    m_bytes->setData(*body);
    m_bytes->open(QIODevice::ReadOnly);
    m_player->setSourceDevice(m_bytes.get(), url);
    m_handedOver = true;
    if (m_wantsToPlay)
        m_player->play();
}

void DeezerEngine::applyPendingPosition()
{
    if (!m_handedOver || m_player->playbackState() != QMediaPlayer::PlayingState)
        return;
    const auto status = m_player->mediaStatus();
    if (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferingMedia
        && status != QMediaPlayer::BufferedMedia)
        return;
    // From here seek() addresses the player directly. The exchange below clears the pending value,
    // so later status changes do not jump back to it.
    m_begun = true;
    // A position set before the pipeline runs is dropped: this is the first moment it holds.
    if (const auto pending = std::exchange(m_pendingPosition, std::nullopt); pending && *pending > 0)
        m_player->setPosition(qint64(*pending * 1000));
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
    m_wantsToPlay = true;
    if (m_handedOver)
        m_player->play();
    co_return;
}

QCoro::Task<> DeezerEngine::pause()
{
    m_wantsToPlay = false;
    if (m_handedOver)
        m_player->pause();
    co_return;
}

QCoro::Task<> DeezerEngine::seek(double seconds)
{
    if (!m_hasItem || !std::isfinite(seconds))
        co_return;
    seconds = std::max(0.0, seconds);
    // Before playback begins, or after the end of the preview, the position waits: a seek to 12.5
    // s is stored and becomes 12500 ms when the player next runs.
    if (m_begun && m_player->playbackState() != QMediaPlayer::StoppedState)
        m_player->setPosition(qint64(seconds * 1000));
    else
        m_pendingPosition = seconds;
    co_return;
}

QCoro::Task<> DeezerEngine::setVolume(double volume)
{
    m_volume = float(volume);
    if (m_output)
        m_output->setVolume(m_volume);
    co_return;
}

QCoro::Task<std::optional<double>> DeezerEngine::position()
{
    if (!m_hasItem)
        co_return std::nullopt;
    if (m_pendingPosition)
        co_return *m_pendingPosition;
    co_return double(m_player->position()) / 1000.0;
}

QCoro::Task<std::optional<bool>> DeezerEngine::isPlaying()
{
    if (!m_hasItem)
        co_return std::nullopt;
    // Tested before m_handedOver, which a failed load leaves false: the item would otherwise seem
    // to be waiting for its bytes for ever.
    if (m_failed)
        co_return false;
    // Waiting for the preview counts as playing.
    if (!m_handedOver)
        co_return m_wantsToPlay;
    co_return m_player->playbackState() == QMediaPlayer::PlayingState
        && m_player->mediaStatus() != QMediaPlayer::InvalidMedia && m_player->error() == QMediaPlayer::NoError;
}

std::optional<double> DeezerEngine::playableLength() const
{
    // The duration is 0 until the media player knows it; 29976 ms gives 29.976.
    if (!m_handedOver || m_player->duration() <= 0)
        return std::nullopt;
    return double(m_player->duration()) / 1000.0;
}
