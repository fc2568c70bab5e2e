#pragma once

#include "account/LinkSync.h"
#include "account/Session.h"
#include "core/MusicProvider.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// The onboarding's link-and-sync runs: for each service the user starts, link it through the
// Session, ask the backend how large its library is, follow the backend's first sync by polling
// the hosted database while showing counts that grow smoothly, and end with the library's totals
// or a failure text.
class ServicesRun : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap runs READ runsMap NOTIFY runsChanged)
    Q_PROPERTY(QString latest READ latestId NOTIFY latestChanged)
    Q_PROPERTY(QStringList busyWith READ busyWithIds NOTIFY busyWithChanged)

public:
    enum class Stage { connecting, counting, syncing, done, error };
    Q_ENUM(Stage)

    struct Counts
    {
        std::optional<int> tracks;
        std::optional<int> playlists;
        friend bool operator==(const Counts &, const Counts &) = default;
    };
    struct Stored
    {
        int tracks = 0;
        int playlists = 0;
        friend bool operator==(const Stored &, const Stored &) = default;
    };
    struct Run
    {
        Stage stage = Stage::connecting;
        std::optional<QString> text;
        Counts expected;
        Stored stored;
        std::optional<LinkSync::Totals> totals;
        friend bool operator==(const Run &, const Run &) = default;
    };

    // The working state one run shares with its watch and poll tasks.
    struct Work;

    static constexpr std::chrono::milliseconds tick{400};
    static constexpr std::chrono::milliseconds pollEvery{2500};

    explicit ServicesRun(QObject *parent = nullptr);

    const QHash<MusicProvider, Run> &runs() const { return m_runs; }
    std::optional<Run> run(MusicProvider provider) const;
    std::optional<MusicProvider> latest() const { return m_latest; }
    QSet<MusicProvider> busyWith() const { return m_busyWith; }

    // Returns when the run has ended in done or error, or at once when the service is already
    // running. Never throws. `authenticate` is only used for Spotify.
    QCoro::Task<> start(MusicProvider provider, Session *session, Session::Authenticate authenticate);
    // From the services step: Spotify's page opens in the in-app sign-in window, or goes to the
    // function set with setAuthenticate.
    Q_INVOKABLE QCoro::QmlTask startRun(const QString &providerId, Session *session);
    void setAuthenticate(Session::Authenticate authenticate) { m_authenticate = std::move(authenticate); }

    // The step that showed these runs is gone: delete this object once no run is still going,
    // so a run left to finish in the background ends as it would have on screen.
    Q_INVOKABLE void releaseWhenIdle();

    // The time constant of the ramp, in seconds, from the announced library size.
    static double timeConstant(const Counts &expected);
    // One shown count: `expected` N (none when the backend did not say), `polled` P, `previous`
    // S, `seconds` since syncing began, the time constant and the sync result.
    static double shownCount(std::optional<int> expected, int polled, double previous, double seconds,
                             double timeConstant, std::optional<bool> syncResult);
    static bool reached(std::optional<int> expected, double shown);

    // Tests: how long the watch task waits for the sync before giving up (240 s).
    void setWaitLimitForTesting(std::chrono::milliseconds limit) { m_waitLimit = limit; }

signals:
    void runsChanged();
    void runEnded();   // no start() call is running any more
    void latestChanged();
    void busyWithChanged();

private:
    void setRun(MusicProvider provider, const Run &run);
    void setBusy(MusicProvider provider, bool busy);
    QCoro::Task<> follow(MusicProvider provider, QPointer<Session> session);

    QVariantMap runsMap() const;
    QString latestId() const;
    QStringList busyWithIds() const;

    QHash<MusicProvider, Run> m_runs;
    std::optional<MusicProvider> m_latest;
    QSet<MusicProvider> m_busyWith;
    std::chrono::milliseconds m_waitLimit = LinkSync::waitLimit;
    Session::Authenticate m_authenticate;
    int m_running = 0;          // start() calls that have not returned yet
    bool m_released = false;
};
