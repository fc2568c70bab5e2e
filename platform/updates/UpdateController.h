#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// The application's update checker: reads the release feed, compares the newest release with
// the running version and reports what it found. It never downloads or installs anything.
// The feed is fetched through the caller's HTTP stack (`Fetch`), which throws on any failure.
class UpdateController : public QObject
{
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

    // `settingsFile` keeps the automatic-check flag (on when absent).
    UpdateController(QUrl feed, QString currentVersion, Fetch fetch, QString settingsFile,
                     QObject *parent = nullptr);

    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // Both run the same check; they differ only in who asked. A check already running is joined.
    void checkInBackground();
    void checkForUpdates();

    bool isChecking() const { return m_checking; }

signals:
    // `notes` is meaningful only when `hasNotes`.
    void updateFound(const QString &displayVersion, const QString &notes, bool hasNotes);
    void noUpdateFound();
    void checkFailed();

private:
    QCoro::Task<> runCheck();

    QUrl m_feed;
    QString m_currentVersion;
    Fetch m_fetch;
    QString m_settingsFile;
    bool m_checking = false;
};
