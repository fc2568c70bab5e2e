#pragma once

#include "updates/Appcast.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

// The application's update checker: reads the release feed, compares the newest release with
// the running version and reports what it found, or why it could not tell. Fetching the found
// release is ReleaseDownload's job; nothing here installs anything.
// The feed is fetched through the caller's HTTP stack (`Fetch`), which throws `Unreachable` when
// no answer came at all and anything else when the answer is not the feed (an error status).
class UpdateController : public QObject
{
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

    // What a `Fetch` throws when the feed's server gave no answer (no connection, a time-out).
    struct Unreachable : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    // Why a check could not tell whether a newer release exists.
    enum class Failure { NoConnection, UnreadableFeed };
    Q_ENUM(Failure)

    // `settingsFile` keeps the automatic-check flag (on when absent).
    UpdateController(QUrl feed, QString currentVersion, Fetch fetch, QString settingsFile,
                     QObject *parent = nullptr);

    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // Both run the same check; they differ only in who asked. A check already running is joined.
    void checkInBackground();
    void checkForUpdates();

    bool isChecking() const { return m_checking; }
    QString currentVersion() const { return m_currentVersion; }

signals:
    void updateFound(const Appcast::Release &release);
    void noUpdateFound();
    void checkFailed(UpdateController::Failure failure);

private:
    QCoro::Task<> runCheck();

    QUrl m_feed;
    QString m_currentVersion;
    Fetch m_fetch;
    QString m_settingsFile;
    bool m_checking = false;
};
