/*
 * Signs the computer in by posting a fingerprint and a keychain-held secret to the backend, then
 * handing the two tokens of the answer to the hosted client. signInDevice drives the sequence: the
 * secret is loaded or made first, the post follows only if there is one, and the outcome ends in
 * the keychainRefused and busy flags, whose setters signal only on a real change. The object may
 * be destroyed during a wait, so its members are touched afterwards only behind a guarded pointer.
 */
#include "account/DeviceSignIn.h"

#include "account/Fingerprint/DeviceFingerprint.h"
#include "core/Config.h"
#include "core/HostedClient.h"
#include "core/Json.h"
#include "core/Keychain.h"
#include "core/KeychainError.h"
#include "core/KeychainStorage.h"
#include "core/Network.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QSysInfo>

#include <array>

namespace {

constexpr std::chrono::seconds postTimeout{20};

struct Tokens
{
    QString accessToken;
    QString refreshToken;
    // Both fields are required: an answer lacking either throws, so half a session is not passed
    // on.
    static Tokens fromJson(const QJsonObject &object)
    {
        return Tokens{Json::requiredString(object, QStringLiteral("accessToken")),
                      Json::requiredString(object, QStringLiteral("refreshToken"))};
    }
};

std::optional<QString> utf8Text(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error, instead of
    // being held back for more input. The conversion to QString is what runs the decoder, so
    // hasError must be asked after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

DeviceSignIn::DeviceSignIn(QObject *parent)
    : QObject(parent)
{
}

void DeviceSignIn::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QString DeviceSignIn::makeSecret()
{
    // Eight 32-bit words make 32 bytes, which toHex turns into 64 characters.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

QString DeviceSignIn::hostName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Mac") : name;
}

QCoro::Task<std::optional<QString>> DeviceSignIn::loadDeviceSecret()
{
    const QString account = QString::fromLatin1(secretAccount);
    const QString service = QString::fromLatin1(keychainService);
    std::optional<QByteArray> stored;
    try {
        stored = co_await keychainRead(account, service);
    } catch (const KeychainError &) {
        // A keychain we cannot read may still hold the secret: never replace it on a guess.
        co_return std::nullopt;
    }
    // Reached only when the read itself worked. An item that is missing, empty or not valid UTF-8
    // falls through, and a new secret is stored under the same account.
    if (stored) {
        const std::optional<QString> text = utf8Text(*stored);
        if (text && !text->isEmpty())
            co_return *text;
    }
    const QString secret = makeSecret();
    try {
        KeychainStorage storage(service);
        co_await storage.store(account, secret.toUtf8());
    } catch (const KeychainError &) {
        co_return std::nullopt;
    }
    co_return secret;
}

QCoro::Task<std::pair<int, QByteArray>> DeviceSignIn::postDeviceJSON(QString path, QJsonObject body)
{
    QNetworkRequest request(Config::apiURL().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const Network::Reply reply = co_await Network::send(request, "POST", json, postTimeout);
    // A reply that was not HTTP becomes status 0, so it fails the caller's comparison with 200.
    co_return std::pair<int, QByteArray>(reply.isHttp ? reply.status : 0, reply.body);
}

QCoro::Task<> DeviceSignIn::signInDevice()
{
    QPointer<DeviceSignIn> self(this);
    setBusy(true);
    bool refused = false;
    try {
        const QString fingerprint = DeviceFingerprint::current();
        const std::optional<QString> secret = co_await loadDeviceSecret();
        // None only when the keychain would not read or keep the secret: nothing is sent then.
        refused = !secret;
        if (secret) {
            const QJsonObject body{
                {QStringLiteral("fingerprint"), fingerprint},
                {QStringLiteral("secret"), *secret},
                {QStringLiteral("platform"), QStringLiteral("macos")},
                {QStringLiteral("name"), hostName()},
            };
            const auto [status, data] = co_await postDeviceJSON(QString::fromLatin1(sessionPath), body);
            // Another status is not a keychain refusal: refused stays false and the hosted
            // client's session is left as it was.
            if (status == 200) {
                // Parsing comes before setSession, so a malformed answer throws while the earlier
                // session is still in place.
                const Tokens tokens = Tokens::fromJson(Json::parseObject(data));
                co_await hostedClient().setSession(tokens.accessToken, tokens.refreshToken);
                // A new session: what an earlier erase left behind is no longer news.
                if (self)
                    setLeftBehind({});
            }
        }
    } catch (const KeychainError &) {
        refused = true;   // the hosted client could not keep the session it was given
    } catch (...) {
        // Every other failure ends the same way: the hosted client keeps what it had.
    }
    if (self) {
        // Set before busy drops, so a listener to busyChanged already reads the new outcome.
        setKeychainRefused(refused);
        setBusy(false);
    }
}

void DeviceSignIn::setKeychainRefused(bool refused)
{
    if (refused == m_keychainRefused)
        return;
    m_keychainRefused = refused;
    emit keychainRefusedChanged();
}

QCoro::QmlTask DeviceSignIn::retry()
{
    return signInDevice();
}
