#include "common/AccountFixture.h"

#include "account/DeviceSignIn.h"
#include "core/HostedClient.h"
#include "core/Keychain.h"
#include "core/KeychainError.h"
#include "core/KeychainMemory.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

// The device sign-in against the stand-in backend: what it sends, what it keeps, and that every
// failure leaves the hosted client as it was.
class DeviceSignInTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunCreatesAndSendsSecret();
    void laterRunsSendTheSameSecret();
    void unusableStoredSecretIsReplaced_data();
    void unusableStoredSecretIsReplaced();
    void refusedAnswersFail_data();
    void refusedAnswersFail();
    void secretThatCannotBeStoredIsNotSent();
    void unreadableKeychainSendsNothing();

private:
    bool hasSession();
    QList<RecordedRequest> signInRequests() const;
    static KeychainQuery query(KeychainCopy copy);

    std::unique_ptr<AccountFixture> m_world;
};

KeychainQuery DeviceSignInTest::query(KeychainCopy copy)
{
    return KeychainQuery{QString::fromLatin1(keychainService), QStringLiteral("deviceSecret"), copy};
}

void DeviceSignInTest::init()
{
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
}

void DeviceSignInTest::cleanup()
{
    m_world.reset();
}

bool DeviceSignInTest::hasSession()
{
    auto ask = []() -> QCoro::Task<bool> {
        try {
            co_await hostedClient().session();
            co_return true;
        } catch (...) {
            co_return false;
        }
    };
    return QCoro::waitFor(ask());
}

QList<RecordedRequest> DeviceSignInTest::signInRequests() const
{
    return m_world->requests(QStringLiteral("backend"), "POST", "/api/device/session");
}

void DeviceSignInTest::firstRunCreatesAndSendsSecret()
{
    DeviceSignIn signIn;
    QSignalSpy busy(&signIn, &DeviceSignIn::busyChanged);
    QCoro::waitFor(signIn.signInDevice());
    QCOMPARE(busy.size(), 2);
    QVERIFY(!signIn.busy());

    const auto sent = signInRequests();
    QCOMPARE(sent.size(), 1);
    QVERIFY(!sent.first().hasHeader("Authorization"));
    QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/json"));
    const QJsonObject body = sent.first().json().object();
    const QString secret = body.value(QStringLiteral("secret")).toString();
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    QVERIFY2(hex64.match(secret).hasMatch(), "the secret is 64 lower-case hex digits");
    QCOMPARE(body.value(QStringLiteral("platform")).toString(), QStringLiteral("macos"));
    QVERIFY(!body.value(QStringLiteral("fingerprint")).toString().isEmpty());
    QVERIFY(!body.value(QStringLiteral("name")).toString().isEmpty());

    // Kept in both copies, as the keychain's items always are.
    QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)), secret.toUtf8());
    QCOMPARE(m_world->keychain->item(query(KeychainCopy::dataProtection)), secret.toUtf8());
    QVERIFY(hasSession());
}

void DeviceSignInTest::laterRunsSendTheSameSecret()
{
    DeviceSignIn signIn;
    QCoro::waitFor(signIn.signInDevice());
    QCoro::waitFor(signIn.signInDevice());
    const auto sent = signInRequests();
    QCOMPARE(sent.size(), 2);
    const QJsonObject first = sent.at(0).json().object();
    const QJsonObject second = sent.at(1).json().object();
    QCOMPARE(second.value(QStringLiteral("secret")), first.value(QStringLiteral("secret")));
    QCOMPARE(second.value(QStringLiteral("fingerprint")), first.value(QStringLiteral("fingerprint")));
}

void DeviceSignInTest::unusableStoredSecretIsReplaced_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("empty item") << QByteArray();
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x80", 3);
}

void DeviceSignInTest::unusableStoredSecretIsReplaced()
{
    QFETCH(QByteArray, stored);
    m_world->keychain->setItem(query(KeychainCopy::plain), stored);
    m_world->keychain->setItem(query(KeychainCopy::dataProtection), stored);
    DeviceSignIn signIn;
    QCoro::waitFor(signIn.signInDevice());
    const auto sent = signInRequests();
    QCOMPARE(sent.size(), 1);
    const QString secret = sent.first().json().object().value(QStringLiteral("secret")).toString();
    QCOMPARE(secret.size(), 64);
    QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)), secret.toUtf8());
}

void DeviceSignInTest::refusedAnswersFail_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    const QByteArray tokens = R"({"accessToken":"a.b.c","refreshToken":"r"})";
    QTest::newRow("201 with tokens") << 201 << tokens;
    QTest::newRow("500") << 500 << QByteArray(R"({"error":"down"})");
    QTest::newRow("200 without refresh token") << 200 << QByteArray(R"({"accessToken":"a.b.c"})");
    QTest::newRow("200 with a number for a token") << 200 << QByteArray(R"({"accessToken":"a.b.c","refreshToken":7})");
    QTest::newRow("200 not JSON") << 200 << QByteArray("<html>");
}

void DeviceSignInTest::refusedAnswersFail()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_world->standin.fault(QStringLiteral("backend"), "POST", "/api/device/session", status, body);
    DeviceSignIn signIn;
    QCoro::waitFor(signIn.signInDevice());
    QVERIFY(!signIn.busy());
    QCOMPARE(signInRequests().size(), 1);
    QVERIFY(!hasSession());
    QVERIFY(m_world->standin.requests(QStringLiteral("hosted")).isEmpty());
}

void DeviceSignInTest::secretThatCannotBeStoredIsNotSent()
{
    m_world->keychain->fail(KeychainMemory::Operation::add, query(KeychainCopy::plain), KeychainError::notAvailable);
    DeviceSignIn signIn;
    QCoro::waitFor(signIn.signInDevice());
    QVERIFY(!signIn.busy());
    QVERIFY(signInRequests().isEmpty());
    QVERIFY(!hasSession());
}

void DeviceSignInTest::unreadableKeychainSendsNothing()
{
    m_world->keychain->setItem(query(KeychainCopy::plain), "kept");
    m_world->keychain->fail(KeychainMemory::Operation::copy, query(KeychainCopy::plain),
                            KeychainError::interactionNotAllowed);
    DeviceSignIn signIn;
    QCoro::waitFor(signIn.signInDevice());
    QVERIFY(!signIn.busy());
    QVERIFY(signInRequests().isEmpty());
    QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(DeviceSignInTest)
#include "tst_DeviceSignIn.moc"
