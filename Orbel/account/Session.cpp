/*
 * Holds what the application knows of the signed-in user: profile, linked services, library, pins
 * and the state of linking and syncing. start() takes auth changes one by one, and a sign-in leads
 * through apply() to load(), which queries the hosted database and publishes the answers through
 * setters that emit signals. Loads are numbered, so one that was overtaken drops its answers, and
 * failed loads repeat with growing delays. Profile and pin edits change the local value first and
 * restore it if the write fails. Methods that touch the Session after a wait first check a
 * QPointer, since it may be deleted meanwhile.
 */
#include "account/Session.h"

#include "account/AppleMusicAccess.h"
#include "account/LinkSync.h"
#include "account/MusicKitAccess.h"
#include "core/API.h"
#include "core/ApiEndpoints.h"
#include "core/Defaults.h"
#include "core/SettingValues.h"
#include "core/HostedClient.h"
#include "core/HostedQuery.h"
#include "core/HostedRows.h"
#include "core/Json.h"
#include "core/Translation.h"
#include "core/Variants.h"
#include "webauth/WebAuthSession.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

const QString profilesTable = QStringLiteral("profiles");
const QString connectionsTable = QStringLiteral("music_connections");
const QString itemsTable = QStringLiteral("library_items");
const QString pinsTable = QStringLiteral("pinned_playlists");
const QString linkedHost = QStringLiteral("linked");
// Serves both as the page size and as the test for the last page in queryItems(). If the backend
// capped replies below this number, the first full reply would look like the last page and the
// rest would be lost.
constexpr qint64 itemsPage = 1000;
// Seconds a stored session must still be valid for at launch to count as signed in.
constexpr qint64 initialSessionMargin = 30;

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// The queries of a load. They report failure as an absent value instead of throwing, and hold
// nothing of the Session, so that a load that stops waiting for them leaves nothing dangling.
QCoro::Task<std::optional<ProfileRow>> queryProfile(QUuid user)
{
    try {
        const HostedQuery query = hostedClient()
                                      .from(profilesTable)
                                      .select(QStringLiteral("preferred_provider, display_name"))
                                      .eq(QStringLiteral("id"), uuidText(user))
                                      .single();
        co_return co_await query.row<ProfileRow>();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<ConnectionRow>>> queryConnections()
{
    try {
        const HostedQuery query = hostedClient().from(connectionsTable).select(
            QStringLiteral("provider, display_name, last_synced_at, sync_error"));
        co_return co_await query.rows<ConnectionRow>();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<LibraryItemRow>>> queryItems()
{
    // Pages are gathered here and returned only when complete. A failure on any page gives up the
    // whole list, so a caller never takes part of a library for all of it.
    QList<LibraryItemRow> items;
    try {
        for (qint64 offset = 0;; offset += itemsPage) {
            // The id as last sort key settles ties between rows of equal position and provider.
            // Without a fixed order, a row could show up on two pages or on none. The range
            // includes both ends, hence the - 1: rows 0 to 999, then 1000 to 1999.
            const HostedQuery query =
                hostedClient()
                    .from(itemsTable)
                    .select(QStringLiteral("provider, kind, provider_item_id, title, subtitle, album, "
                                           "artwork_url, track_count, duration_ms"))
                    .order(QStringLiteral("position"))
                    .order(QStringLiteral("provider"))
                    .order(QStringLiteral("id"))
                    .range(offset, offset + itemsPage - 1);
            const QList<LibraryItemRow> page = co_await query.rows<LibraryItemRow>();
            items.append(page);
            // A short page is the last. 2300 items take three requests, the third returning 300;
            // exactly 2000 also take three, the third being empty.
            if (page.size() < itemsPage)
                break;
        }
    } catch (...) {
        co_return std::nullopt;
    }
    co_return items;
}

QCoro::Task<std::optional<QList<PinRow>>> queryPins()
{
    try {
        // The order of pinning becomes the order of m_pinned, and so the order in which pinned
        // playlists are shown.
        const HostedQuery query = hostedClient()
                                      .from(pinsTable)
                                      .select(QStringLiteral("source"))
                                      .order(QStringLiteral("pinned_at"));
        co_return co_await query.rows<PinRow>();
    } catch (...) {
        co_return std::nullopt;
    }
}

// The value of the first query item of that name; none when there is no such item.
std::optional<QString> firstItem(const QList<QPair<QString, QString>> &items, const QString &name)
{
    // An item that is present but empty gives an empty string, not none. handleLinkCallback()
    // relies on checking the two cases separately.
    for (const auto &item : items) {
        if (item.first == name)
            return item.second;
    }
    return std::nullopt;
}

} // namespace

// Turns an outcome word into text for the user. Words without a branch of their own, "failed"
// among them, get the general message at the end, so a new backend word still shows something.
QString linkOutcomeMessage(const QString &outcome, MusicProvider provider)
{
    const QStringList name{providerName(provider)};
    if (outcome == QLatin1String("connected"))
        return translate(QStringLiteral("%@ est lié à Orbel."), name);
    if (outcome == QLatin1String("denied"))
        return translate(QStringLiteral("Liaison avec %@ annulée."), name);
    if (outcome == QLatin1String("unavailable"))
        return translate(QStringLiteral("%@ n'est pas encore disponible."), name);
    if (outcome == QLatin1String("restricted"))
        return translate(QStringLiteral("%@ refuse l'accès pour l'instant : en mode développement, le "
                                        "propriétaire de l'app doit avoir un abonnement Premium et ton "
                                        "compte doit figurer dans « User Management »."),
                         name);
    return translate(QStringLiteral("La liaison avec %@ a échoué, réessaie."), name);
}

// The clock is a replaceable function, used for the expiry and staleness checks. The retry timer
// is a child of the Session and fires once per scheduled delay; its handler looks at the state
// again, because the reason for retrying may have gone by then.
Session::Session(QObject *parent)
    : QObject(parent)
    , m_retry(new QTimer(this))
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (m_state == State::signedIn && m_libraryFailed)
            loadAndCheckSync();
    });
}

// Also restarts the series of delays. A timer already running keeps the delay it was started with.
void Session::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_firstRetry = first;
    m_longestRetry = longest;
    m_nextRetry = first;
}

Session::~Session() = default;

// Empty pieces are skipped, so leading or doubled spaces do no harm: "  Ada  Marie" gives "Ada". A
// name made of spaces alone gives none.
std::optional<QString> Session::firstName() const
{
    if (!m_displayName)
        return std::nullopt;
    const QStringList pieces = m_displayName->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.first();
}

void Session::setAppleMusicAccess(std::shared_ptr<AppleMusicAccess> access)
{
    m_appleMusic = std::move(access);
}

std::shared_ptr<AppleMusicAccess> Session::appleMusicAccess() const
{
    // The application's catalogue layer unless a test handed its own.
    return m_appleMusic ? m_appleMusic : MusicKitAccess::shared();
}

// ---- following the hosted client -------------------------------------------------------------

QCoro::Task<> Session::start()
{
    QPointer<Session> self(this);
    const std::shared_ptr<AuthChangeStream> stream = hostedClient().authChanges();
    // A session handed over while a load still reads with the one before (the stored session
    // at launch, overtaken by the device sign-in's) makes that load stale at once: the change
    // itself waits its turn below, and loads again on the new session.
    connect(&hostedClient(), &HostedClient::authChanged, this, [this](const AuthChange &change) {
        if (change.event == AuthChangeEvent::signedIn && change.session && m_libraryLoading)
            ++m_loadGeneration;
    });
    for (;;) {
        // An absent change means the stream has ended, and the loop ends with it.
        const std::optional<AuthChange> change = co_await stream->next();
        if (!self || !change)
            co_return;
        // One change at a time: the next is taken only once this one's load and sync have ended.
        co_await handleChange(*change);
        if (!self)
            co_return;
    }
}

// The change is taken by value because the coroutine still reads it after it may have been
// suspended. An event that carries no session alters nothing here, except for the initial one and
// a sign-out.
QCoro::Task<> Session::handleChange(AuthChange change)
{
    switch (change.event) {
    case AuthChangeEvent::initialSession:
    case AuthChangeEvent::signedIn:
    case AuthChangeEvent::tokenRefreshed:
    case AuthChangeEvent::userUpdated:
        if (change.session) {
            const qint64 now = m_now().toSecsSinceEpoch();
            // Only the session restored at launch is tested for its expiry. With now at 1000, one
            // that expires at 1029 counts as signed out and one at 1030 is accepted. If a refresh
            // later brings a new session, apply() signs the user in then.
            if (change.event == AuthChangeEvent::initialSession
                && change.session->expiresAt < now + initialSessionMargin) {
                setState(State::signedOut);
                co_return;
            }
            co_await apply(change.session->userUuid(), change.event == AuthChangeEvent::signedIn);
        } else if (change.event == AuthChangeEvent::initialSession) {
            setState(State::signedOut);
        }
        co_return;
    case AuthChangeEvent::signedOut:
        // The state changes before the rest, so a load that fails from here on finds
        // scheduleRetry() refusing to start the timer.
        setState(State::signedOut);
        setDisplayNameValue(std::nullopt);
        ++m_loadGeneration; // a load still running belongs to the session that just ended
        setLibrary(Library::empty());
        setLibraryLoaded(false);
        setLibraryFailed(false);
        // A load made stale by the new generation returns without touching any flag, so the
        // loading flag has to be lowered here or it would stay up.
        setLibraryLoading(false);
        m_retry->stop();
        m_nextRetry = m_firstRetry;
        m_syncCheckDue = false;
        // The next account on this computer must not play in this one's Apple Music name.
        co_await forgetAppleMusicUser();
        co_return;
    case AuthChangeEvent::passwordRecovery:
    case AuthChangeEvent::userDeleted:
    case AuthChangeEvent::mfaChallengeVerified:
        co_return;
    }
}

// Decides how much a change is worth. Coming from signed out, it loads and marks a sync check as
// due. A new sign-in while already signed in loads again without marking a check. A refreshed
// token or updated user loads only if the last load had failed.
QCoro::Task<> Session::apply(QUuid userId, bool newSession)
{
    // Read before setState() below overwrites it; the branch further down needs to know whether
    // the user was signed in already.
    const State before = m_state;
    if (m_userId != userId) {
        m_userId = userId;
        emit userIdChanged();
    }
    setState(State::signedIn);
    if (before != State::signedIn)
        m_syncCheckDue = true;
    else if (!newSession && !m_libraryFailed)
        co_return; // a refreshed token or an updated user changes nothing else
    co_await loadAndCheckSync();
}

// The sync check needs a library that was read, so a failed or overtaken load leaves
// m_syncCheckDue set and the next successful pass through here performs it.
QCoro::Task<> Session::loadAndCheckSync()
{
    QPointer<Session> self(this);
    const bool read = co_await load();
    if (!self || !read || !m_syncCheckDue)
        co_return;
    // Cleared before the wait, so another load that ends while this check is syncing does not
    // start a second one.
    m_syncCheckDue = false;
    co_await autoSyncCheck();
}

// Each failure doubles the next delay up to the longest. With a first delay of 1 s and a longest
// of 5 s, the waits are 1, 2, 4, 5 and 5 s. A successful load, a sign-out or a manual retry goes
// back to the first.
void Session::scheduleRetry()
{
    if (m_state != State::signedIn)
        return;
    m_retry->start(m_nextRetry);
    m_nextRetry = std::min(m_nextRetry * 2, m_longestRetry);
}

// ---- profile and library ---------------------------------------------------------------------

QCoro::Task<> Session::reload()
{
    // The result is dropped, since load() has already put success or failure into the flags. No
    // sync check follows, which is why syncs can end in reload() without setting off another.
    co_await load();
}

// Returns true only if this very load read the library and published it. A load overtaken by a
// newer one, or by a sign-out, returns false and leaves fields and flags alone, because they now
// belong to whoever raised the generation.
QCoro::Task<bool> Session::load()
{
    QPointer<Session> self(this);
    const int generation = ++m_loadGeneration;
    // The QPointer is tested first, as reading m_loadGeneration would touch a deleted Session.
    // Capturing by reference works because the locals live in the coroutine frame for as long as
    // the lambda does.
    auto wanted = [&] { return self && generation == m_loadGeneration; };
    // Whatever held the fields before stays; only the flags say the load did not read.
    auto failed = [&] {
        setLibraryFailed(true);
        setLibraryLoading(false);
        scheduleRetry();
        return false;
    };
    // This load takes the place of a pending retry; left running, the timer could start another
    // load on top of it.
    m_retry->stop();
    setLibraryLoading(true);

    QUuid user;
    bool haveSession = true;
    try {
        // The user id comes from the client's current session and not from m_userId, so the
        // profile query matches the session the queries are sent with.
        const HostedSession session = co_await hostedClient().session();
        user = session.userUuid();
    } catch (...) {
        haveSession = false;
    }
    if (!wanted())
        co_return false;
    if (!haveSession)
        co_return failed();

    // The four queries run at once; their answers are taken in a fixed order.
    auto profileTask = queryProfile(user);
    auto connectionsTask = queryConnections();
    auto itemsTask = queryItems();
    auto pinsTask = queryPins();
    const std::optional<ProfileRow> profile = co_await profileTask;
    const std::optional<QList<ConnectionRow>> connections = co_await connectionsTask;
    std::optional<QList<LibraryItemRow>> items;
    std::optional<QList<PinRow>> pins;
    // Once a required answer is missing, the later ones are not waited for. Their coroutines run
    // to their end unattended, which works because they hold nothing of the Session.
    if (connections) {
        items = co_await itemsTask;
        if (items)
            pins = co_await pinsTask;
    }
    if (!wanted())
        co_return false;
    // Connections and items are required. The profile and the pins are not: without them the load
    // still succeeds, with no name, no preferred service or no pins.
    if (!connections || !items)
        co_return failed();

    QStringList pinned;
    for (const PinRow &pin : pins.value_or(QList<PinRow>()))
        pinned.append(pin.source);
    // Values are published before the loaded flag, so a handler that reacts to the flag already
    // finds the new library, name and pins.
    setPinned(pinned);
    setPreferredProviderValue(profile ? profile->preferredProvider : std::nullopt);
    setDisplayNameValue(profile ? profile->displayName : std::nullopt);
    setLibrary(Library::fromRows(*connections, *items));
    setLibraryLoaded(true);
    setLibraryFailed(false);
    setLibraryLoading(false);
    m_nextRetry = m_firstRetry;
    co_return true;
}

// The new name shows at once and the old one returns if the write fails. The result tells whether
// the name was stored, and is given even if the Session has gone meanwhile.
QCoro::Task<bool> Session::setDisplayName(QString name)
{
    QPointer<Session> self(this);
    const std::optional<QString> old = m_displayName;
    setDisplayNameValue(name);
    bool written = false;
    try {
        const HostedSession session = co_await hostedClient().session();
        // The update is limited to the row of the session's own user, with the id fetched fresh
        // from the client.
        const HostedQuery query = hostedClient()
                                      .from(profilesTable)
                                      .update(QJsonObject{{QStringLiteral("display_name"), name}})
                                      .eq(QStringLiteral("id"), uuidText(session.userUuid()));
        co_await query.execute();
        written = true;
    } catch (...) {
    }
    if (!self)
        co_return written;
    if (!written)
        setDisplayNameValue(old);
    co_return written;
}

QCoro::Task<> Session::setPreferredProvider(std::optional<MusicProvider> provider)
{
    QPointer<Session> self(this);
    const std::optional<MusicProvider> old = m_preferredProvider;
    setPreferredProviderValue(provider);
    bool written = false;
    try {
        const HostedSession session = co_await hostedClient().session();
        // No provider is written as an explicit JSON null, which clears the column; leaving the
        // key out would keep the old value.
        const QJsonValue value = provider ? QJsonValue(providerId(*provider)) : QJsonValue(QJsonValue::Null);
        const HostedQuery query = hostedClient()
                                      .from(profilesTable)
                                      .update(QJsonObject{{QStringLiteral("preferred_provider"), value}})
                                      .eq(QStringLiteral("id"), uuidText(session.userUuid()));
        co_await query.execute();
        written = true;
    } catch (...) {
    }
    // Restores the earlier choice after a failed write, so the view does not keep showing a
    // preference that was never stored.
    if (self && !written)
        setPreferredProviderValue(old);
}

// ---- linking ---------------------------------------------------------------------------------

QCoro::Task<> Session::link(Authenticate authenticate)
{
    QPointer<Session> self(this);
    // Clearing the last outcome lets a caller trust what it reads afterwards: it is this attempt's
    // result, or none if the callback was ignored. ServicesRun::start() depends on that.
    setLinkOutcome(std::nullopt);
    QUrl callback;
    bool started = false;
    try {
        const API::LinkStart start = co_await API::startLink();
        if (!self)
            co_return;
        // Stored before the sign-in page opens, because handleLinkCallback() accepts only a
        // callback that carries this nonce, and one may arrive through handle() while the page is
        // still up.
        setPendingLinkNonce(start.nonce);
        started = true;
        callback = co_await authenticate(start.url);
    } catch (...) {
        started = false;
    }
    if (!self)
        co_return;
    // Reached when either the start request or the sign-in threw. The nonce is dropped as well, so
    // a late callback from this attempt is ignored.
    if (!started) {
        setPendingLinkNonce(std::nullopt);
        setLinkOutcome(LinkOutcome{MusicProvider::spotify, QStringLiteral("denied")});
        co_return;
    }
    co_await handleLinkCallback(callback);
    if (!self)
        co_return;
    // A matching callback has already used up the nonce. This clears it after one that did not
    // match, which ends the attempt.
    setPendingLinkNonce(std::nullopt);
}

void Session::handle(const QUrl &url)
{
    // The scheme is not looked at: the host alone marks a link callback.
    if (url.host() != linkedHost)
        return;
    // Queued, so the callback is processed from the event loop and not inside the caller's stack.
    // With the Session as context object, Qt drops the call if the Session is deleted first.
    QMetaObject::invokeMethod(
        this, [this, url] { handleLinkCallback(url); }, Qt::QueuedConnection);
}

// Ends a link attempt from the query of the callback address. The nonce decides whether it counts
// at all; then the status is either the final outcome or "confirm", which asks for one more
// request to the backend with the receipt.
QCoro::Task<> Session::handleLinkCallback(QUrl url)
{
    QPointer<Session> self(this);
    const QList<QPair<QString, QString>> items =
        url.hasQuery() ? QUrlQuery(url).queryItems(QUrl::FullyDecoded) : QList<QPair<QString, QString>>();
    const std::optional<QString> nonce = firstItem(items, QStringLiteral("nonce"));
    if (!m_pendingLinkNonce || !nonce || nonce->isEmpty() || *nonce != *m_pendingLinkNonce)
        co_return;
    // A nonce works once. If the same callback comes both from the sign-in window and through
    // handle(), the second finds no pending nonce and does nothing.
    setPendingLinkNonce(std::nullopt);

    const std::optional<QString> serviceId = firstItem(items, QStringLiteral("service"));
    // A missing or unknown service name falls back to Spotify, the service that link() starts.
    const MusicProvider service =
        serviceId ? providerFromId(*serviceId).value_or(MusicProvider::spotify) : MusicProvider::spotify;
    const std::optional<QString> statusItem = firstItem(items, QStringLiteral("status"));
    // A missing status and an empty one are both read as "failed", so the attempt still gets an
    // outcome.
    const QString status = statusItem && !statusItem->isEmpty() ? *statusItem : QStringLiteral("failed");

    // The reload is queued and not awaited, so link() returns as soon as the outcome is known and
    // its caller need not wait for the library.
    auto reloadLater = [this] {
        QMetaObject::invokeMethod(
            this, [this] { reload(); }, Qt::QueuedConnection);
    };

    if (status != QLatin1String("confirm")) {
        setLinkOutcome(LinkOutcome{service, status});
        if (status == QLatin1String("connected"))
            reloadLater();
        co_return;
    }
    const std::optional<QString> receipt = firstItem(items, QStringLiteral("receipt"));
    // With nothing to confirm, the raw status becomes the outcome, and linkOutcomeMessage() words
    // it as a failure.
    if (!receipt) {
        setLinkOutcome(LinkOutcome{service, status});
        co_return;
    }
    setLinkSyncing(true);
    std::optional<QString> outcome;
    try {
        outcome = co_await API::completeLink(*receipt);
    } catch (...) {
    }
    // The members are touched only past this check. The outcome was kept in a local, so the
    // request could finish without the Session.
    if (!self)
        co_return;
    setLinkSyncing(false);
    setLinkOutcome(LinkOutcome{service, outcome.value_or(QStringLiteral("failed"))});
    if (outcome == QLatin1String("connected"))
        reloadLater();
}

// Three steps that depend on each other: the user's permission, then a user token obtained with
// the backend's developer token, then the backend link in connectAppleMusic(). Refused permission
// ends as "denied", a missing token as "failed".
QCoro::Task<> Session::linkAppleMusic()
{
    QPointer<Session> self(this);
    // This local copy keeps the access object alive through the waits, even if the Session or its
    // own pointer goes away.
    const std::shared_ptr<AppleMusicAccess> access = appleMusicAccess();
    setLinkOutcome(std::nullopt);
    auto status = AppleMusicAccess::Authorization::notDetermined;
    if (access) {
        try {
            status = co_await access->requestAuthorization();
        } catch (...) {
            // An exception counts as not authorised, so with an access object present it leads to
            // the "denied" branch below.
            status = AppleMusicAccess::Authorization::notDetermined;
        }
        if (!self)
            co_return;
    }
    // Without a catalogue layer there is nothing to ask: that is a failure, not a refusal.
    if (access && status != AppleMusicAccess::Authorization::authorized) {
        setLinkOutcome(LinkOutcome{MusicProvider::appleMusic, QStringLiteral("denied")});
        co_return;
    }

    std::optional<QString> userToken;
    try {
        if (access) {
            const QString developerToken = co_await API::appleMusicDeveloperToken();
            // Tested between the two requests, so no user token is asked for once the Session is
            // gone.
            if (self)
                userToken = co_await access->userToken(developerToken);
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    // Covers each way of having no token: no access object, a failed developer token request, or a
    // failed or empty user token request.
    if (!userToken) {
        setLinkOutcome(LinkOutcome{MusicProvider::appleMusic, QStringLiteral("failed")});
        co_await reload();
        co_return;
    }
    co_await connectAppleMusic(*userToken);
}

// Errors are swallowed, so a sign-out or an unlink carries on even when forgetting the user fails.
QCoro::Task<> Session::forgetAppleMusicUser()
{
    const std::shared_ptr<AppleMusicAccess> access = appleMusicAccess();
    if (!access)
        co_return;
    try {
        co_await access->forget();
    } catch (...) {
    }
}

// Hands the user token to the backend and publishes its answer. Unlike the Spotify path, the
// reload is awaited here, so the method returns only once the library has been read again or that
// load has ended otherwise.
QCoro::Task<> Session::connectAppleMusic(QString musicUserToken)
{
    QPointer<Session> self(this);
    setLinkSyncing(true);
    std::optional<QString> outcome;
    try {
        outcome = co_await API::connectAppleMusic(musicUserToken);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (!outcome) {
        setLinkSyncing(false);
        setLinkOutcome(LinkOutcome{MusicProvider::appleMusic, QStringLiteral("failed")});
        co_await reload();
        co_return;
    }
    // The outcome is shown before the reload, while the syncing flag stays up until the reload has
    // ended.
    setLinkOutcome(LinkOutcome{MusicProvider::appleMusic, *outcome});
    co_await reload();
    if (self)
        setLinkSyncing(false);
}

// ---- syncs and unlinking ---------------------------------------------------------------------

QCoro::Task<bool> Session::sync(MusicProvider provider)
{
    QPointer<Session> self(this);
    // A service that is already syncing is refused with false. Otherwise the result tells whether
    // the backend took the request, whatever the reload afterwards brings.
    if (m_syncingProviders.contains(provider))
        co_return false;
    QSet<MusicProvider> syncing = m_syncingProviders;
    syncing.insert(provider);
    setSyncing(syncing);
    bool accepted = false;
    try {
        QList<MusicProvider> providers;
        providers.append(provider);
        co_await API::sync(providers);
        accepted = true;
    } catch (...) {
    }
    if (!self)
        co_return accepted;
    co_await reload();
    if (!self)
        co_return accepted;
    // The set is read again after the waits, since other syncs may have begun or ended. Writing
    // back the earlier copy would undo their changes.
    syncing = m_syncingProviders;
    syncing.remove(provider);
    setSyncing(syncing);
    co_return accepted;
}

QCoro::Task<> Session::syncAll()
{
    QPointer<Session> self(this);
    QList<MusicProvider> providers;
    for (const LinkedService &service : m_library.services) {
        // Services with a sync in progress are left out, and a provider listed twice is sent once.
        if (!m_syncingProviders.contains(service.provider) && !providers.contains(service.provider))
            providers.append(service.provider);
    }
    if (providers.isEmpty())
        co_return;
    // Remembers which marks this call has set, so that it removes only those. If sync() is busy
    // with Spotify and this call adds Apple Music, subtracting its own set at the end leaves
    // Spotify marked until sync() clears it.
    const QSet<MusicProvider> mine(providers.begin(), providers.end());
    setSyncing(m_syncingProviders + mine);
    try {
        co_await API::sync(providers);
    } catch (...) {
    }
    if (!self)
        co_return;
    co_await reload();
    if (!self)
        co_return;
    setSyncing(m_syncingProviders - mine);
}

// Starts a sync after sign-in when the user's setting allows it and at least one linked service is
// stale. One stale service is enough to sync them all.
QCoro::Task<> Session::autoSyncCheck()
{
    if (!SettingValues(Defaults::standard()).autoSync())
        co_return;
    const QDateTime limit = m_now().addSecs(-staleAfterSeconds);
    for (const LinkedService &service : m_library.services) {
        // A service that was never synced counts as stale. The comparison is strict, so one synced
        // exactly staleAfterSeconds ago is still fresh.
        if (!service.lastSyncedAt || *service.lastSyncedAt < limit) {
            co_await syncAll();
            // Leaving the loop here is required: syncAll() reloads and replaces m_library, so the
            // iterators of this loop would no longer be valid.
            co_return;
        }
    }
}

QCoro::Task<> Session::unlink(MusicProvider provider)
{
    QPointer<Session> self(this);
    bool deleted = false;
    try {
        const HostedQuery query = hostedClient().from(connectionsTable).remove().eq(QStringLiteral("provider"), providerId(provider));
        co_await query.execute();
        deleted = true;
    } catch (...) {
    }
    // A failed delete leaves everything as it was. The steps below assume the connection is gone
    // from the database.
    if (!self || !deleted)
        co_return;
    if (provider == MusicProvider::appleMusic) {
        co_await forgetAppleMusicUser();
        if (!self)
            co_return;
    }
    // A service that is no longer linked cannot stay the preferred one. This write comes before
    // the reload, so the profile read there already has it cleared.
    if (m_preferredProvider == provider) {
        co_await setPreferredProvider(std::nullopt);
        if (!self)
            co_return;
    }
    co_await reload();
}

// ---- pins and library edits ------------------------------------------------------------------

QList<LibraryCard> Session::pinnedPlaylists() const
{
    // Joins the pins with the playlists, in pin order. Pins b, x, a over playlists a, b, c give b,
    // a: a pin without a matching playlist is skipped here but stays in m_pinned.
    QList<LibraryCard> cards;
    for (const QString &source : m_pinned) {
        for (const LibraryCard &card : m_library.playlists) {
            if (card.source == source) {
                cards.append(card);
                break;
            }
        }
    }
    return cards;
}

// Returns none on success and otherwise a text to show the user. The pin list changes at once and
// goes back if the write fails.
QCoro::Task<std::optional<QString>> Session::togglePin(QString source)
{
    QPointer<Session> self(this);
    const bool pinned = m_pinned.contains(source);
    // The limit applies only to adding, so a pin can be removed from a full list. The text spells
    // the number out and has to change together with maxPins.
    if (!pinned && m_pinned.size() >= maxPins)
        co_return translate(QStringLiteral("Six playlists épinglées au maximum"));
    const QStringList old = m_pinned;
    bool written = false;
    try {
        if (pinned) {
            QStringList without = m_pinned;
            without.removeAll(source);
            setPinned(without);
            const HostedQuery query = hostedClient().from(pinsTable).remove().eq(QStringLiteral("source"), source);
            co_await query.execute();
        } else {
            setPinned(m_pinned + QStringList{source});
            const HostedQuery query =
                hostedClient().from(pinsTable).insert(QJsonObject{{QStringLiteral("source"), source}});
            co_await query.execute();
        }
        written = true;
    } catch (...) {
    }
    // Success is reported even if the Session has gone meanwhile, as nothing of it is needed any
    // more.
    if (written)
        co_return std::nullopt;
    if (self)
        setPinned(old);
    co_return translate(QStringLiteral("Ça n'a pas marché, réessaie."));
}

// Changes only the library in memory. The signal is sent just when a track was removed, so an
// unknown id causes no redraw.
void Session::removeSavedTrack(const QString &id)
{
    const qsizetype removed =
        m_library.savedTracks.removeIf([&](const Track &track) { return track.id == id; });
    if (removed > 0)
        emit libraryChanged();
}

void Session::addSavedTrack(const Track &track)
{
    // A track whose id is already saved is left where it is. Otherwise it goes to the front of the
    // list.
    for (const Track &saved : std::as_const(m_library.savedTracks)) {
        if (saved.id == track.id)
            return;
    }
    m_library.savedTracks.prepend(track);
    emit libraryChanged();
}

// Returns the place the card had, so a caller can put it back with insertPlaylistCard(). The whole
// card is compared, so one that has since been renamed or reloaded with other values is not found
// and gives none.
std::optional<int> Session::removePlaylistCard(const LibraryCard &card)
{
    const qsizetype index = m_library.playlists.indexOf(card);
    if (index < 0)
        return std::nullopt;
    m_library.playlists.removeAt(index);
    emit libraryChanged();
    // Pinned playlists are looked up in the playlist list, so a change to that list can change
    // them while the pins stay the same.
    emit pinnedPlaylistsChanged();
    return int(index);
}

void Session::insertPlaylistCard(const LibraryCard &card, int index)
{
    // The card may be back already, for instance through a reload, and must not appear twice.
    if (m_library.playlists.contains(card))
        return;
    // The list may have changed since the index was taken. In a list of four, index 9 becomes 4,
    // which appends, and -1 becomes 0.
    const qsizetype at = std::clamp<qsizetype>(index, 0, m_library.playlists.size());
    m_library.playlists.insert(at, card);
    emit libraryChanged();
    emit pinnedPlaylistsChanged();
}

LibraryCard Session::addPendingPlaylist(const QString &title, MusicProvider provider,
                                        const std::optional<Track> &firstTrack)
{
    LibraryCard card;
    // A random id keeps two pending playlists with the same title apart, and the prefix tells them
    // from items that the service has named.
    card.itemId = QStringLiteral("pending-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    card.source = LibraryCard::makeSource(provider, QStringLiteral("playlist"), card.itemId);
    card.provider = provider;
    card.title = title;
    card.artworkUrl = firstTrack ? firstTrack->cover : std::nullopt;
    card.trackCount = firstTrack ? 1 : 0;
    m_library.playlists.prepend(card);
    emit libraryChanged();
    emit pinnedPlaylistsChanged();
    return card;
}

// Keeps the card's place and changes its title only. Later calls need the returned card, because
// the old one no longer equals anything in the list.
std::optional<LibraryCard> Session::renamePlaylistCard(const LibraryCard &card, const QString &title)
{
    const qsizetype index = m_library.playlists.indexOf(card);
    if (index < 0)
        return std::nullopt;
    LibraryCard renamed = card;
    renamed.title = title;
    m_library.playlists[index] = renamed;
    emit libraryChanged();
    emit pinnedPlaylistsChanged();
    return renamed;
}

// ---- QML entry points ------------------------------------------------------------------------

namespace {

std::optional<MusicProvider> providerArgument(const QString &id)
{
    return providerFromId(id);
}

} // namespace

QCoro::QmlTask Session::reloadLibrary()
{
    return reload();
}

QCoro::QmlTask Session::retryLibrary()
{
    // A retry by hand starts the delays afresh: if this load fails too, the next automatic one
    // follows after the short first delay. Going through loadAndCheckSync() also performs a sync
    // check that is still due.
    m_nextRetry = m_firstRetry;
    return loadAndCheckSync();
}

QCoro::QmlTask Session::changeDisplayName(const QString &name)
{
    return setDisplayName(name);
}

// An id that matches no provider clears the preference.
QCoro::QmlTask Session::changePreferredProvider(const QString &id)
{
    return setPreferredProvider(providerArgument(id));
}

QCoro::QmlTask Session::linkSpotify(const QString &windowTitle)
{
    // The pointer and the title are passed as arguments and not captured. The lambda object is
    // gone once this statement ends, while its coroutine runs on; arguments are copied into the
    // coroutine frame, captures are not.
    return [](QPointer<Session> self, QString title) -> QCoro::Task<> {
        // Capturing the title is fine here, because link() keeps this function object as its own
        // parameter until it has finished.
        Authenticate authenticate = [title](QUrl url) -> QCoro::Task<QUrl> {
            co_return co_await WebAuthSession::authenticate(url, QStringLiteral("pova"), title);
        };
        co_await self->link(std::move(authenticate));
        // Not awaited: the task that QML holds ends with the linking, and the wait for the first
        // sync goes on in the background.
        if (self)
            self->reloadWhenSynced(MusicProvider::spotify);
    }(this, windowTitle);
}

QCoro::QmlTask Session::linkAppleMusicFromView()
{
    return [](QPointer<Session> self) -> QCoro::Task<> {
        co_await self->linkAppleMusic();
        if (self)
            self->reloadWhenSynced(MusicProvider::appleMusic);
    }(this);
}

// After a successful link, waits for the first sync and then loads the library once more, since
// the load right after linking may have come before the items were there.
QCoro::Task<> Session::reloadWhenSynced(MusicProvider provider)
{
    QPointer<Session> self(this);
    // Comparing provider and outcome together leaves out failed attempts and an outcome that
    // belongs to the other service.
    if (m_linkOutcome != LinkOutcome{provider, QStringLiteral("connected")})
        co_return;
    // The same watch as the onboarding's link-and-sync run.
    co_await LinkSync::waitForSync(provider);
    // The wait can be long, and the user may have signed out meanwhile; a load then would have no
    // session to read with.
    if (self && m_state == State::signedIn)
        co_await reload();
}

QCoro::QmlTask Session::syncProvider(const QString &id)
{
    const std::optional<MusicProvider> provider = providerArgument(id);
    if (!provider) {
        // A finished task with the value false, the same type that sync() gives, so QML handles an
        // unknown id like a refused sync.
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    return sync(*provider);
}

QCoro::QmlTask Session::syncEverything()
{
    return syncAll();
}

QCoro::QmlTask Session::unlinkProvider(const QString &id)
{
    const std::optional<MusicProvider> provider = providerArgument(id);
    if (!provider)
        return []() -> QCoro::Task<> { co_return; }();
    return unlink(*provider);
}

QCoro::QmlTask Session::togglePinned(const QString &source)
{
    // QML receives a plain string: empty when the change was stored, otherwise the text to show.
    return [](QPointer<Session> self, QString source) -> QCoro::Task<QString> {
        if (!self)
            co_return QString();
        const std::optional<QString> text = co_await self->togglePin(source);
        co_return text.value_or(QString());
    }(this, source);
}

// ---- setters ---------------------------------------------------------------------------------

void Session::setState(State state)
{
    // The setters assign before they emit, so a handler reads the new value, and with the
    // exception of setLibrary() they stay silent when nothing changes. QML bindings are thus not
    // evaluated again without need.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void Session::setPreferredProviderValue(std::optional<MusicProvider> provider)
{
    if (m_preferredProvider == provider)
        return;
    m_preferredProvider = provider;
    emit preferredProviderChanged();
}

void Session::setDisplayNameValue(std::optional<QString> name)
{
    if (m_displayName == name)
        return;
    m_displayName = std::move(name);
    emit displayNameChanged();
}

// Libraries are not compared, so each call emits, even if a reload brought the same rows.
void Session::setLibrary(Library library)
{
    m_library = std::move(library);
    emit libraryChanged();
    emit pinnedPlaylistsChanged();
}

void Session::setLibraryLoaded(bool loaded)
{
    if (m_libraryLoaded == loaded)
        return;
    m_libraryLoaded = loaded;
    emit libraryLoadedChanged();
}

void Session::setLibraryFailed(bool failed)
{
    if (m_libraryFailed == failed)
        return;
    m_libraryFailed = failed;
    emit libraryFailedChanged();
}

void Session::setLibraryLoading(bool loading)
{
    if (m_libraryLoading == loading)
        return;
    m_libraryLoading = loading;
    emit libraryLoadingChanged();
}

void Session::setPinned(QStringList pinned)
{
    if (m_pinned == pinned)
        return;
    m_pinned = std::move(pinned);
    emit pinnedChanged();
    // The visible cards depend on the pins as well as on the playlists, so they are announced
    // along with the pin list.
    emit pinnedPlaylistsChanged();
}

void Session::setSyncing(const QSet<MusicProvider> &providers)
{
    if (m_syncingProviders == providers)
        return;
    m_syncingProviders = providers;
    emit syncingProvidersChanged();
}

void Session::setLinkSyncing(bool syncing)
{
    if (m_linkSyncing == syncing)
        return;
    m_linkSyncing = syncing;
    emit linkSyncingChanged();
}

void Session::setLinkOutcome(std::optional<LinkOutcome> outcome)
{
    if (m_linkOutcome == outcome)
        return;
    m_linkOutcome = std::move(outcome);
    emit linkOutcomeChanged();
}

void Session::setPendingLinkNonce(std::optional<QString> nonce)
{
    if (m_pendingLinkNonce == nonce)
        return;
    m_pendingLinkNonce = std::move(nonce);
    emit pendingLinkNonceChanged();
}

// ---- QML views of the fields -----------------------------------------------------------------

QString Session::preferredProviderId() const
{
    return m_preferredProvider ? providerId(*m_preferredProvider) : QString();
}

QVariantList Session::servicesList() const
{
    QVariantList list;
    for (const LinkedService &service : m_library.services) {
        // Missing texts become empty strings, while a service that was never synced has an invalid
        // lastSyncedAt, which QML sees as undefined.
        list.append(QVariantMap{
            {QStringLiteral("providerId"), providerId(service.provider)},
            {QStringLiteral("providerName"), providerName(service.provider)},
            {QStringLiteral("displayName"), service.displayName.value_or(QString())},
            {QStringLiteral("lastSyncedAt"), service.lastSyncedAt ? QVariant(*service.lastSyncedAt) : QVariant()},
            {QStringLiteral("syncError"), service.syncError.value_or(QString())},
        });
    }
    return list;
}

// These lists are converted anew on each read and not cached, so they match the library at that
// moment, at a cost that grows with its size.
QVariantList Session::playlistsList() const { return toVariantList(m_library.playlists); }
QVariantList Session::recentAlbumsList() const { return toVariantList(m_library.recentAlbums); }
QVariantList Session::topTracksList() const { return toVariantList(m_library.topTracks); }
QVariantList Session::savedTracksList() const { return toVariantList(m_library.savedTracks); }
QVariantList Session::recentTracksList() const { return toVariantList(m_library.recentTracks); }
QVariantList Session::pinnedPlaylistsList() const { return toVariantList(pinnedPlaylists()); }

QStringList Session::syncingProviderIds() const
{
    QStringList ids;
    // Goes through allProviders() because a QSet has no fixed order; the ids therefore keep their
    // order from one read to the next.
    for (MusicProvider provider : allProviders()) {
        if (m_syncingProviders.contains(provider))
            ids.append(providerId(provider));
    }
    return ids;
}

QString Session::linkOutcomeProviderId() const
{
    return m_linkOutcome ? providerId(m_linkOutcome->provider) : QString();
}

QString Session::linkOutcomeText() const
{
    return m_linkOutcome ? m_linkOutcome->outcome : QString();
}

QString Session::linkOutcomeMessageText() const
{
    // The message is worded when it is read. Only the outcome and its provider are stored, so
    // linkOutcomeChanged covers this text too.
    return m_linkOutcome ? linkOutcomeMessage(m_linkOutcome->outcome, m_linkOutcome->provider) : QString();
}
