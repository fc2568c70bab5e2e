#pragma once

#include "core/Library.h"
#include "core/LibraryCard.h"
#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

class AppleMusicAccess;
struct AuthChange;

// The user text for the result of a link attempt, with the service's name in it.
QString linkOutcomeMessage(const QString &outcome, MusicProvider provider);

// The account as the application sees it: whether a hosted session exists, the profile, the
// library mirrored in the hosted database, the pins, the linked services and the link and sync
// state. It never signs in by itself: it follows the hosted client's authentication changes.
// Every operation runs on the GUI thread and never throws; outcomes show in the properties or in
// the result.
class Session : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")

    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString preferredProviderId READ preferredProviderId NOTIFY preferredProviderChanged)
    Q_PROPERTY(QString displayName READ displayNameText NOTIFY displayNameChanged)
    Q_PROPERTY(QString firstName READ firstNameText NOTIFY displayNameChanged)
    Q_PROPERTY(bool libraryLoaded READ libraryLoaded NOTIFY libraryLoadedChanged)
    Q_PROPERTY(bool libraryFailed READ libraryFailed NOTIFY libraryFailedChanged)
    Q_PROPERTY(bool libraryLoading READ libraryLoading NOTIFY libraryLoadingChanged)
    Q_PROPERTY(QVariantList services READ servicesList NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList playlists READ playlistsList NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList recentAlbums READ recentAlbumsList NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList topTracks READ topTracksList NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList savedTracks READ savedTracksList NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList recentTracks READ recentTracksList NOTIFY libraryChanged)
    Q_PROPERTY(QStringList pinned READ pinned NOTIFY pinnedChanged)
    Q_PROPERTY(QVariantList pinnedPlaylists READ pinnedPlaylistsList NOTIFY pinnedPlaylistsChanged)
    Q_PROPERTY(QStringList syncingProviders READ syncingProviderIds NOTIFY syncingProvidersChanged)
    Q_PROPERTY(bool linkSyncing READ linkSyncing NOTIFY linkSyncingChanged)
    Q_PROPERTY(QString linkOutcomeProvider READ linkOutcomeProviderId NOTIFY linkOutcomeChanged)
    Q_PROPERTY(QString linkOutcome READ linkOutcomeText NOTIFY linkOutcomeChanged)
    Q_PROPERTY(QString linkOutcomeMessage READ linkOutcomeMessageText NOTIFY linkOutcomeChanged)

public:
    enum class State { loading, signedOut, signedIn };
    Q_ENUM(State)

    struct LinkOutcome
    {
        MusicProvider provider;
        QString outcome;
        friend bool operator==(const LinkOutcome &, const LinkOutcome &) = default;
    };

    // The operation that shows the authorisation page and gives back the callback URL; it throws
    // when the user cancels or the page cannot complete.
    using Authenticate = std::function<QCoro::Task<QUrl>(QUrl)>;

    static constexpr int maxPins = 6;
    static constexpr qint64 staleAfterSeconds = 1800;

    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // Fields
    State state() const { return m_state; }
    std::optional<MusicProvider> preferredProvider() const { return m_preferredProvider; }
    std::optional<QString> displayName() const { return m_displayName; }
    std::optional<QString> firstName() const;
    const Library &library() const { return m_library; }
    // True once a load has read the library; a failed load leaves it as it was.
    bool libraryLoaded() const { return m_libraryLoaded; }
    // The last load that ended failed: what the fields hold may not be the account's (never
    // loaded yet, or older). It is tried again on its own, a little later each time.
    bool libraryFailed() const { return m_libraryFailed; }
    bool libraryLoading() const { return m_libraryLoading; }
    QStringList pinned() const { return m_pinned; }
    QSet<MusicProvider> syncingProviders() const { return m_syncingProviders; }
    bool linkSyncing() const { return m_linkSyncing; }
    std::optional<LinkOutcome> linkOutcome() const { return m_linkOutcome; }
    std::optional<QUuid> userId() const { return m_userId; }
    std::optional<QString> pendingLinkNonce() const { return m_pendingLinkNonce; }

    // The profile page writes the outcome back to none once it has shown it.
    Q_INVOKABLE void clearLinkOutcome() { setLinkOutcome(std::nullopt); }

    // Follows the hosted client's authentication changes, one at a time, for the life of the
    // application; returns only when the client's stream ends.
    QCoro::Task<> start();
    // `newSession`: the session was just handed over (a sign-in), not refreshed; what a load on
    // the one before read is read again on it.
    QCoro::Task<> apply(QUuid userId, bool newSession = false);

    // Profile and library
    QCoro::Task<> reload();
    QCoro::Task<bool> setDisplayName(QString name);
    QCoro::Task<> setPreferredProvider(std::optional<MusicProvider> provider);

    // Linking
    QCoro::Task<> link(Authenticate authenticate);
    QCoro::Task<> linkAppleMusic();
    // The one handler of every URL opened in the application (the sign-in window's result and
    // URLs forwarded by a second launch alike).
    Q_INVOKABLE void handle(const QUrl &url);
    QCoro::Task<> handleLinkCallback(QUrl url);

    // Syncs and unlinking. `sync` answers whether the backend accepted the sync.
    QCoro::Task<bool> sync(MusicProvider provider);
    QCoro::Task<> syncAll();
    QCoro::Task<> unlink(MusicProvider provider);

    // Pins and local library edits
    QList<LibraryCard> pinnedPlaylists() const;
    QCoro::Task<std::optional<QString>> togglePin(QString source);
    void removeSavedTrack(const QString &id);
    void addSavedTrack(const Track &track);
    std::optional<int> removePlaylistCard(const LibraryCard &card);
    void insertPlaylistCard(const LibraryCard &card, int index);
    LibraryCard addPendingPlaylist(const QString &title, MusicProvider provider,
                                   const std::optional<Track> &firstTrack);
    std::optional<LibraryCard> renamePlaylistCard(const LibraryCard &card, const QString &title);

    // QML entry points: each runs the operation above and resolves with its result.
    Q_INVOKABLE QCoro::QmlTask reloadLibrary();
    // The user's retry after a failed load.
    Q_INVOKABLE QCoro::QmlTask retryLibrary();
    Q_INVOKABLE QCoro::QmlTask changeDisplayName(const QString &name);
    Q_INVOKABLE QCoro::QmlTask changePreferredProvider(const QString &providerId);
    Q_INVOKABLE QCoro::QmlTask linkSpotify(const QString &windowTitle);
    Q_INVOKABLE QCoro::QmlTask linkAppleMusicFromView();
    Q_INVOKABLE QCoro::QmlTask syncProvider(const QString &providerId);
    Q_INVOKABLE QCoro::QmlTask syncEverything();
    Q_INVOKABLE QCoro::QmlTask unlinkProvider(const QString &providerId);
    Q_INVOKABLE QCoro::QmlTask togglePinned(const QString &source);
    Q_INVOKABLE bool isPinned(const QString &source) const { return m_pinned.contains(source); }

    // Collaborators. Without an Apple Music access of its own, linking goes through the
    // application's music catalogue layer.
    void setAppleMusicAccess(std::shared_ptr<AppleMusicAccess> access);
    // The present time (tests move it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The wait before the first automatic retry of a failed load; each next one waits twice as
    // long, up to `longest`.
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);

signals:
    void stateChanged();
    void preferredProviderChanged();
    void displayNameChanged();
    void libraryLoadedChanged();
    void libraryFailedChanged();
    void libraryLoadingChanged();
    void libraryChanged();
    void pinnedChanged();
    void pinnedPlaylistsChanged();
    void syncingProvidersChanged();
    void linkSyncingChanged();
    void linkOutcomeChanged();
    void userIdChanged();
    void pendingLinkNonceChanged();

private:
    QCoro::Task<> handleChange(AuthChange change);
    // One load; answers whether it read the library and wrote it (a newer load or a sign-out
    // makes it write nothing).
    QCoro::Task<bool> load();
    // A load, then the automatic sync check once per sign-in, after the first load that read.
    QCoro::Task<> loadAndCheckSync();
    void scheduleRetry();
    // Links from the profile page: once the backend's first sync of the service has ended, the
    // library is read again so that what it brought shows.
    QCoro::Task<> reloadWhenSynced(MusicProvider provider);
    QCoro::Task<> autoSyncCheck();
    QCoro::Task<> connectAppleMusic(QString musicUserToken);
    std::shared_ptr<AppleMusicAccess> appleMusicAccess() const;
    // The music user token goes from memory and the keychain (sign-out, unlink).
    QCoro::Task<> forgetAppleMusicUser();

    void setState(State state);
    void setPreferredProviderValue(std::optional<MusicProvider> provider);
    void setDisplayNameValue(std::optional<QString> name);
    void setLibrary(Library library);
    void setLibraryLoaded(bool loaded);
    void setLibraryFailed(bool failed);
    void setLibraryLoading(bool loading);
    void setPinned(QStringList pinned);
    void setSyncing(const QSet<MusicProvider> &providers);
    void setLinkSyncing(bool syncing);
    void setLinkOutcome(std::optional<LinkOutcome> outcome);
    void setPendingLinkNonce(std::optional<QString> nonce);

    QString preferredProviderId() const;
    QString displayNameText() const { return m_displayName.value_or(QString()); }
    QString firstNameText() const { return firstName().value_or(QString()); }
    QVariantList servicesList() const;
    QVariantList playlistsList() const;
    QVariantList recentAlbumsList() const;
    QVariantList topTracksList() const;
    QVariantList savedTracksList() const;
    QVariantList recentTracksList() const;
    QVariantList pinnedPlaylistsList() const;
    QStringList syncingProviderIds() const;
    QString linkOutcomeProviderId() const;
    QString linkOutcomeText() const;
    QString linkOutcomeMessageText() const;

    State m_state = State::loading;
    std::optional<MusicProvider> m_preferredProvider;
    std::optional<QString> m_displayName;
    Library m_library;
    bool m_libraryLoaded = false;
    QStringList m_pinned;
    QSet<MusicProvider> m_syncingProviders;
    bool m_linkSyncing = false;
    std::optional<LinkOutcome> m_linkOutcome;
    std::optional<QUuid> m_userId;
    std::optional<QString> m_pendingLinkNonce;

    bool m_libraryFailed = false;
    bool m_libraryLoading = false;

    // A load that ends after a newer one started writes nothing.
    int m_loadGeneration = 0;
    // The automatic sync check of this sign-in has not run yet.
    bool m_syncCheckDue = false;
    QTimer *m_retry = nullptr;
    std::chrono::milliseconds m_firstRetry{5000};
    std::chrono::milliseconds m_longestRetry{60000};
    std::chrono::milliseconds m_nextRetry{5000};
    std::shared_ptr<AppleMusicAccess> m_appleMusic;
    std::function<QDateTime()> m_now;
};
