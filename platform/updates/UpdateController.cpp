/*
 * Runs one release check at a time and reports its result by signal. Both public check calls start
 * runCheck(), which awaits the fetch, parses the bytes and compares the releases with the running
 * version. m_checking is set while the fetch runs, and a call made in that time starts nothing
 * new.
 */
#include "updates/UpdateController.h"

#include "updates/Appcast.h"

#include <QPointer>
#include <QSettings>

namespace {
const QString automaticKey = QStringLiteral("automaticallyChecks");
}

UpdateController::UpdateController(QUrl feed, QString currentVersion, Fetch fetch, QString settingsFile,
                                   QObject *parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_currentVersion(std::move(currentVersion))
    , m_fetch(std::move(fetch))
    , m_settingsFile(std::move(settingsFile))
{
}

bool UpdateController::automaticallyChecks() const
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    return settings.value(automaticKey, true).toBool();
}

void UpdateController::setAutomaticallyChecks(bool on)
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(automaticKey, on);
}

void UpdateController::checkInBackground()
{
    if (!m_checking)
        runCheck();
}

void UpdateController::checkForUpdates()
{
    if (!m_checking)
        runCheck();
}

QCoro::Task<> UpdateController::runCheck()
{
    // The controller may be deleted while the fetch is awaited. The coroutine's frame lives on, so
    // this guard is tested before a member is touched again.
    QPointer<UpdateController> self(this);
    m_checking = true;
    QByteArray body;
    std::optional<Failure> failure;
    try {
        body = co_await m_fetch(m_feed);
    } catch (const Unreachable &) {
        failure = Failure::NoConnection;
    } catch (...) {
        failure = Failure::UnreadableFeed;
    }
    if (!self)
        co_return;
    // Cleared before the signals go out, so a slot that asks for another check gets one.
    m_checking = false;
    if (failure) {
        emit checkFailed(*failure);
        co_return;
    }
    const auto releases = Appcast::parse(body);
    if (!releases) {
        emit checkFailed(Failure::UnreadableFeed);
        co_return;
    }
    if (const auto newest = Appcast::newestAbove(*releases, m_currentVersion))
        emit updateFound(*newest);
    else
        emit noUpdateFound();
}
