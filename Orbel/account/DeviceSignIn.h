#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// Signs this computer in to the hosted service: the backend takes the machine's fingerprint and a
// secret that only this machine holds, and answers with a session for the hosted client. The
// only state it shows is `busy`.
class DeviceSignIn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr auto secretAccount = "deviceSecret";
    static constexpr auto sessionPath = "/api/device/session";

    explicit DeviceSignIn(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    // Erasing this computer's data shows its progress through the same flag.
    void setBusy(bool busy);

    // Never throws: the outcome shows in `busy` and in the hosted client's session.
    QCoro::Task<> signInDevice();
    // The offline view's retry.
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

signals:
    void busyChanged();

private:
    bool m_busy = false;
};
