#pragma once

#include "musickit/MusicKit.h"

#include <QFuture>
#include <QNetworkRequest>
#include <QPromise>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One HTTP answer as the application's network layer gives it.
struct MusicKitReply {
    bool isHttp = true;
    int status = 0;
    QByteArray body;
};
// Sends one request; throws (anything) when no answer came at all.
using MusicKitSender = std::function<QCoro::Task<MusicKitReply>(QNetworkRequest request)>;
// This build's developer token, as the backend hands it out; throws MusicKitError when it cannot be
// had (`network` when the backend gave no answer).
using DeveloperTokenSource = std::function<QCoro::Task<QString>()>;
// The user's authorisation with a developer token: the music user token. Throws MusicKitError,
// `denied` when the user cancels.
using UserAuthorizer = std::function<QCoro::Task<QString>(QString developerToken)>;

// Where the music user token is kept between runs. Each operation throws when the store fails.
struct MusicUserTokenStore {
    std::function<QCoro::Task<std::optional<QString>>()> read;   // none when nothing is kept
    std::function<QCoro::Task<>(QString token)> write;
    std::function<QCoro::Task<>()> erase;
};

class PreviewMusicKitPlayer;

// The Apple Music API at a base URL, and a player of the songs' preview audio. Every request
// carries the developer token ("Authorization: Bearer …"), fetched when first needed and kept; a
// catalogue that refuses it (401 or 403) gets one freshly fetched token, and only a second refusal
// is the developer-token failure. Once the user has authorised the app, requests also carry the
// music user token and go to the user's storefront; until then to the configured one. The token is
// kept between runs: written when an authorisation gives it, read back once, when the first
// catalogue request needs it, and dropped when the service refuses it on a request made in the
// user's name (403), so that the next link asks again. There is no system prompt on this desktop:
// playing counts as authorised, and previews need no subscription.
class CatalogMusicKit : public MusicKit
{
    Q_OBJECT
public:
    struct Setup {
        QUrl baseURL;
        // The storefront until the user's is known (a two-letter code).
        QString storefront = QStringLiteral("us");
        MusicKitSender sender;
        DeveloperTokenSource developerToken;
        UserAuthorizer authorizeUser;
        // None: the token lasts for this run only.
        MusicUserTokenStore userTokens;
    };

    explicit CatalogMusicKit(Setup setup, QObject *parent = nullptr);
    ~CatalogMusicKit() override;

    QCoro::Task<MusicAuthorizationStatus> requestAuthorization() override;
    QCoro::Task<MusicSubscription> currentSubscription() override;
    QCoro::Task<QList<MusicKitSong>> catalogSongs(QStringList ids) override;
    QCoro::Task<QString> authorizeUser() override;
    QCoro::Task<> forgetUser() override;
    MusicKitPlayer &player() override;

    // Where catalogue requests go: the user's storefront once known, else the configured one.
    QString storefront() const;

    // The songs of one catalogue answer; throws MusicKitError when it does not decode.
    static QList<MusicKitSong> decodeSongs(const QByteArray &body);
    // The storefront of a "/v1/me/storefront" answer; none unless it is a plain two-letter code.
    static std::optional<QString> decodeStorefront(const QByteArray &body);

private:
    QCoro::Task<QString> developerToken(bool fresh);
    QCoro::Task<MusicKitReply> send(QNetworkRequest request);
    QCoro::Task<MusicKitReply> sendAuthorized(QUrl url, bool inUsersName = false);
    QCoro::Task<> learnStorefront();
    QCoro::Task<> awaitKeptUserToken();
    QCoro::Task<> readKeptUserToken(std::shared_ptr<QPromise<void>> done);

    Setup m_setup;
    PreviewMusicKitPlayer *m_player;
    std::optional<QString> m_developerToken;
    std::optional<QString> m_userToken;
    std::optional<QString> m_userStorefront;
    // The one read of the kept token, once started; requests wait for it rather than read again.
    std::optional<QFuture<void>> m_keptUserTokenRead;
    // Bumped whenever the user token changes hands, so that a read finishing late changes nothing.
    int m_userGeneration = 0;
};
