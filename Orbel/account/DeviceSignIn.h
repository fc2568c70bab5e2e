#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// Signs this computer in to the hosted service: the backend takes the machine's fingerprint and a
// secret that only this machine holds, and answers with a session for the hosted client. It shows
// `busy`, and whether the last sign-in failed because the keychain refused (the user cancelled its
// prompt, or there is no keychain service at all): without it this computer cannot be kept signed
// in, and no secret is ever kept anywhere else.
class DeviceSignIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool keychainRefused READ keychainRefused NOTIFY keychainRefusedChanged)
    // What the last erase of this computer's data could not remove, each named for the user (a
    // folder's path, the keychain's item); empty when everything went, when no erase ran, and
    // again once a sign-in has started a new session.
    Q_PROPERTY(QStringList leftBehind READ leftBehind NOTIFY leftBehindChanged)

public:
    static constexpr auto secretAccount = "deviceSecret";
    static constexpr auto sessionPath = "/api/device/session";

    explicit DeviceSignIn(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    QStringList leftBehind() const { return m_leftBehind; }
    bool keychainRefused() const { return m_keychainRefused; }
    // Erasing this computer's data shows its progress through the same flag.
    void setBusy(bool busy);

    // Never throws: the outcome shows in `busy`, `keychainRefused` and the hosted client's session.
    QCoro::Task<> signInDevice();
    // The offline view's retry: the keychain is asked again.
    Q_INVOKABLE QCoro::QmlTask retry();

    // The device secret from the keychain, made and stored when missing or unreadable as text.
    // None when the keychain cannot be read, or when a new secret could not be stored: a secret
    // that is not kept must not be sent, or the account it opens would be lost at the next run.
    static QCoro::Task<std::optional<QString>> loadDeviceSecret();
    // 64 lower-case hex digits from the system's secure random generator.
    static QString makeSecret();
    // The computer's name as sent at sign-in ("Mac" when the system gives none).
    static QString hostName();
    // POSTs the JSON body to `path` under the backend URL, without any authorisation, with a
    // 20-second time-out. Answers (status, body); throws TransportError when nothing answered.
    static QCoro::Task<std::pair<int, QByteArray>> postDeviceJSON(QString path, QJsonObject body);

    // Erasing this computer's data. `beforeRemoval` runs once the backend has erased the data and
    // the session is dropped, before any file goes: whoever writes those files stops there, so
    // nothing recreates them. `afterErase` runs once everything is gone.
    struct EraseHooks
    {
        std::function<QCoro::Task<>()> beforeRemoval;
        std::function<void()> afterErase;
        // The folders the writers use, when they are not the default ones.
        std::function<QStringList()> folders;
    };
    void setEraseHooks(EraseHooks hooks) { m_eraseHooks = std::move(hooks); }

    // Erases the backend's data of this device, signs this computer out (the local session goes
    // even when the sign-out cannot reach the service) and erases the kept Apple Music user token,
    // then removes the player's state folder and the playlist track cache. False when the backend
    // refused or was unreachable (then nothing here changed). Once the backend's copy is gone the
    // erase is done: a token the keychain kept or a folder that could not be removed is named in
    // `leftBehind`. Never throws; `busy` is set meanwhile.
    QCoro::Task<bool> eraseThisMac();
    Q_INVOKABLE QCoro::QmlTask eraseThisComputer();
    // The player's folder ".../Pova" under the data folder and the track cache ".../Pova/tracks"
    // under the cache folder (`given`, else the defaults). Anything else is left out: a relative
    // path (a base the system does not name) or a folder not named so.
    static QStringList erasedFolders(const QStringList &given = {});
    // Removes the folder and what it holds, without following links out of it; a missing folder
    // counts as removed.
    static bool removeFolder(const QString &path);

signals:
    void busyChanged();
    void leftBehindChanged();
    void keychainRefusedChanged();

private:
    void setLeftBehind(const QStringList &items);
    void setKeychainRefused(bool refused);

    bool m_busy = false;
    QStringList m_leftBehind;
    bool m_keychainRefused = false;
    EraseHooks m_eraseHooks;
};
