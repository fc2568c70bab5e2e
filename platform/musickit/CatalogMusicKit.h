#pragma once

#include "musickit/MusicKit.h"

#include <QNetworkRequest>
#include <QUrl>

#include <functional>

// One HTTP answer as the application's network layer gives it.
struct MusicKitReply {
    bool isHttp = true;
    int status = 0;
    QByteArray body;
};
// Sends one request; throws (anything) when no answer came at all.
using MusicKitSender = std::function<QCoro::Task<MusicKitReply>(QNetworkRequest request)>;

class PreviewMusicKitPlayer;

// The catalogue at a base URL (the Apple Music API's shape: songs under
// "/v1/catalog/<storefront>/songs", the user token under "/v1/me/token"), and
// a player of the songs' preview audio. There is no system prompt on this
// desktop: access counts as granted, and previews need no subscription.
class CatalogMusicKit : public MusicKit
{
    Q_OBJECT
public:
    CatalogMusicKit(QUrl baseURL, MusicKitSender sender, QObject *parent = nullptr);
    ~CatalogMusicKit() override;

    QCoro::Task<MusicAuthorizationStatus> requestAuthorization() override;
    QCoro::Task<MusicSubscription> currentSubscription() override;
    QCoro::Task<QList<MusicKitSong>> catalogSongs(QStringList ids) override;
    QCoro::Task<QString> userToken(QString developerToken) override;
    MusicKitPlayer &player() override;

    static constexpr const char *storefront = "fr";

    // The songs of one catalogue answer; throws MusicKitError when it does not decode.
    static QList<MusicKitSong> decodeSongs(const QByteArray &body);

private:
    QCoro::Task<MusicKitReply> send(QNetworkRequest request);

    QUrl m_baseURL;
    MusicKitSender m_sender;
    PreviewMusicKitPlayer *m_player;
};
