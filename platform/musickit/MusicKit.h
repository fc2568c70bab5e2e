#pragma once

#include "musickit/MusicKitPlayer.h"
#include "musickit/MusicKitTypes.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Access to the music catalogue and the application's music player:
// authorisation, the subscription, catalogue songs, the user's authorisation, and the
// one player. Used from the GUI thread. Tests install a fake.
class MusicKit : public QObject
{
    Q_OBJECT
public:
    explicit MusicKit(QObject *parent = nullptr) : QObject(parent) {}

    virtual QCoro::Task<MusicAuthorizationStatus> requestAuthorization() = 0;
    // Throws MusicKitError when the subscription cannot be read.
    virtual QCoro::Task<MusicSubscription> currentSubscription() = 0;
    // The catalogue songs matching any of `ids`, in the catalogue's order.
    // Throws MusicKitError.
    virtual QCoro::Task<QList<MusicKitSong>> catalogSongs(QStringList ids) = 0;
    // The user lets the app use their Apple Music account (signing in if needed). Gives the music
    // user token, which the layer keeps for the requests that follow. Throws MusicKitError:
    // `denied` when the user cancels.
    virtual QCoro::Task<QString> authorizeUser() = 0;
    // Drops the music user token and what was learnt with it, here and wherever it is kept between
    // runs (the user signed out or unlinked Apple Music). Never throws.
    virtual QCoro::Task<> forgetUser() { co_return; }
    virtual MusicKitPlayer &player() = 0;

    // The process-wide instance, installed by the application (or a test);
    // nullptr until then.
    static MusicKit *shared();
    static void setShared(MusicKit *musicKit);
};
