// Erasing this computer's data: the backend's copy first, then the session and the secrets kept
// with it, then the files.
#include "account/DeviceSignIn.h"

#include "account/AppleMusicUserToken.h"
#include "core/API.h"
#include "core/DataFolders.h"
#include "core/HostedClient.h"
#include "core/Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

QStringList DeviceSignIn::erasedFolders(const QStringList &given)
{
    const QStringList candidates = given.isEmpty() ? QStringList{DataFolders::data(), DataFolders::trackCache()}
                                                   : given;
    QStringList folders;
    for (const QString &candidate : candidates) {
        const QString folder = QDir::cleanPath(candidate);
        const bool named = folder.endsWith(QLatin1String("/Pova")) || folder.endsWith(QLatin1String("/Pova/tracks"));
        if (!candidate.isEmpty() && QDir::isAbsolutePath(folder) && named)
            folders.append(folder);
    }
    return folders;
}

bool DeviceSignIn::removeFolder(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QFileInfo item(path);
    // A link in place of the folder goes, not what it points at.
    if (item.isSymLink() || (item.exists() && !item.isDir()))
        return QFile::remove(path);
    if (!item.exists())
        return true;
    return QDir(path).removeRecursively();
}

QCoro::Task<bool> DeviceSignIn::eraseThisMac()
{
    QPointer<DeviceSignIn> self(this);
    setBusy(true);
    setLeftBehind({});
    try {
        co_await API::request(QStringLiteral("/api/device/data"), "DELETE");
    } catch (...) {
        if (self)
            setBusy(false);
        co_return false;
    }
    if (!self)
        co_return false;

    // From here on the erase is done, whatever stays on this computer: the backend's copy is gone.
    try {
        co_await hostedClient().signOut();   // drops the stored session even when it throws
    } catch (...) {
    }
    if (!self)
        co_return true;
    // The sign-out makes the session forget it too, but that runs in its own time.
    QStringList kept;
    try {
        co_await eraseAppleMusicUserToken();
    } catch (...) {
        kept.append(translate("ton jeton Apple Music, dans le trousseau de clés"));
    }
    if (!self)
        co_return true;

    if (m_eraseHooks.beforeRemoval) {
        co_await m_eraseHooks.beforeRemoval();
        if (!self)
            co_return true;
    }
    const QStringList folders = erasedFolders(m_eraseHooks.folders ? m_eraseHooks.folders() : QStringList());
    for (const QString &folder : folders) {
        if (!removeFolder(folder))
            kept.append(QDir::toNativeSeparators(folder));
    }
    setLeftBehind(kept);
    if (m_eraseHooks.afterErase)
        m_eraseHooks.afterErase();
    setBusy(false);
    co_return true;
}

void DeviceSignIn::setLeftBehind(const QStringList &items)
{
    if (items == m_leftBehind)
        return;
    m_leftBehind = items;
    emit leftBehindChanged();
}

QCoro::QmlTask DeviceSignIn::eraseThisComputer()
{
    return eraseThisMac();
}
