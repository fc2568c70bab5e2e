#pragma once

#include "musickit/MusicKit.h"

#include <QHash>
#include <QQueue>
#include <QStringList>

// A player that plays nothing, for tests: it logs what it was asked
// ("prepare", "play", "pause", "time 1.5") and fails on demand.
class FakeMusicKitPlayer : public MusicKitPlayer
{
    Q_OBJECT
public:
    using MusicKitPlayer::MusicKitPlayer;

    QStringList log;
    // Each prepareToPlay pops one: a kind fails with that kind, nullopt succeeds.
    QQueue<std::optional<MusicKitError::Kind>> prepareFailures;
    MusicPlaybackStatus status = MusicPlaybackStatus::stopped;
    double time = 0;

    QCoro::Task<> prepareToPlay() override
    {
        log.append(QStringLiteral("prepare"));
        if (!prepareFailures.isEmpty()) {
            if (const auto kind = prepareFailures.dequeue())
                throw MusicKitError(*kind, "scripted failure");
        }
        co_return;
    }
    QCoro::Task<> play() override
    {
        log.append(QStringLiteral("play"));
        setStatus(MusicPlaybackStatus::playing);
        co_return;
    }
    void pause() override
    {
        log.append(QStringLiteral("pause"));
        setStatus(MusicPlaybackStatus::paused);
    }
    double playbackTime() const override { return time; }
    void setPlaybackTime(double seconds) override
    {
        log.append(QStringLiteral("time %1").arg(seconds));
        time = seconds;
    }
    MusicPlaybackStatus playbackStatus() const override { return status; }

    void setStatus(MusicPlaybackStatus value)
    {
        status = value;
        emit playbackStatusChanged();
    }
    // The song ended and the queue moved on, as the real player does.
    bool finishCurrent() { return advance(); }
    // The ids of the queue's songs, "-" for an entry of another kind; the
    // current one in brackets.
    QStringList queueIDs() const
    {
        QStringList ids;
        const auto current = currentEntry();
        for (const auto &entry : entries()) {
            QString id = entry.song ? entry.song->id : QStringLiteral("-");
            ids.append(current && *current == entry ? u'[' + id + u']' : id);
        }
        return ids;
    }
};

// The layer in memory: a catalogue of known songs, scripted failures, and a
// record of the catalogue requests.
class FakeMusicKit : public MusicKit
{
    Q_OBJECT
public:
    explicit FakeMusicKit(QObject *parent = nullptr) : MusicKit(parent), m_player(new FakeMusicKitPlayer(this)) {}

    MusicAuthorizationStatus authorization = MusicAuthorizationStatus::authorized;
    // Absent: reading the subscription fails.
    std::optional<MusicSubscription> subscription = MusicSubscription{true};
    QHash<QString, MusicKitSong> catalog;
    // Each catalogue request pops one: a kind fails with that kind, nullopt answers.
    QQueue<std::optional<MusicKitError::Kind>> catalogFailures;
    QList<QStringList> catalogRequests;
    int authorizationRequests = 0;
    int subscriptionReads = 0;
    // Absent: the user's authorisation fails with `authorizationFailure`.
    std::optional<QString> token = QStringLiteral("music-user-token");
    MusicKitError::Kind authorizationFailure = MusicKitError::other;

    void addSong(const QString &id, const QString &title = {})
    {
        MusicKitSong song;
        song.id = id;
        song.title = title.isEmpty() ? QStringLiteral("Song ") + id : title;
        song.artistName = QStringLiteral("Artist");
        song.duration = 180;
        catalog.insert(id, song);
    }

    QCoro::Task<MusicAuthorizationStatus> requestAuthorization() override
    {
        ++authorizationRequests;
        co_return authorization;
    }
    QCoro::Task<MusicSubscription> currentSubscription() override
    {
        ++subscriptionReads;
        if (!subscription)
            throw MusicKitError(MusicKitError::other, "no subscription");
        co_return MusicSubscription(*subscription);
    }
    QCoro::Task<QList<MusicKitSong>> catalogSongs(QStringList ids) override
    {
        catalogRequests.append(ids);
        if (!catalogFailures.isEmpty()) {
            if (const auto kind = catalogFailures.dequeue())
                throw MusicKitError(*kind, "scripted failure");
        }
        QList<MusicKitSong> songs;
        for (const auto &id : ids) {
            if (catalog.contains(id))
                songs.append(catalog.value(id));
        }
        co_return songs;
    }
    QCoro::Task<QString> authorizeUser() override
    {
        if (!token)
            throw MusicKitError(authorizationFailure, "no token");
        co_return QString(*token);
    }
    MusicKitPlayer &player() override { return *m_player; }
    FakeMusicKitPlayer &fakePlayer() { return *m_player; }

private:
    FakeMusicKitPlayer *m_player;
};
