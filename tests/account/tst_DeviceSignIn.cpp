#include "common/AccountFixture.h"

#include "account/DeviceSignIn.h"
#include "core/HostedClient.h"
#include "core/Keychain.h"
#include "core/KeychainError.h"
#include "core/KeychainMemory.h"
#include "core/KeychainStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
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
    void refusedKeychainIsReportedAndAskedAgain_data();
    void refusedKeychainIsReportedAndAskedAgain();

private:
    bool hasSession();
    QList<RecordedRequest> signInRequests() const;
    static KeychainQuery query(KeychainCopy copy);

    std::unique_ptr<AccountFixture> m_world;
};

KeychainQuery DeviceSignInTest::query(KeychainCopy copy)
{
    // Both copies of the secret share a service and an account and differ only in the copy asked
    // for, so a test has to look at each one separately.
    return KeychainQuery{QString::fromLatin1(keychainService), QStringLiteral("deviceSecret"), copy};
}

void DeviceSignInTest::init()
{
    // A new fixture for each row, so recorded requests, faults and keychain items from one row
    // cannot change the counts in the next.
    m_world = std::make_unique<AccountFixture>();
    QVERIFY(m_world->standin.isRunning());
}

void DeviceSignInTest::cleanup()
{
    // QtTest calls this after a failed check as well, so the fixture is gone before the next one
    // is built.
    m_world.reset();
}

bool DeviceSignInTest::hasSession()
{
    // Asking for the session throws when there is none to give. Any exception counts as "no
    // session" here, whatever its cause, so a test that needs the reason has to look elsewhere.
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
    // One change when the sign-in starts and one when it ends.
    QCOMPARE(busy.size(), 2);
    QVERIFY(!signIn.busy());

    const auto sent = signInRequests();
    QCOMPARE(sent.size(), 1);
    // The device has no session yet, so the request must go out without a bearer token; the secret
    // in the body is what identifies it.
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
    // Both values have to stay the same between sign-ins, and each is compared with what the first
    // request really carried, not with a value fixed in the test.
    QCOMPARE(second.value(QStringLiteral("secret")), first.value(QStringLiteral("secret")));
    QCOMPARE(second.value(QStringLiteral("fingerprint")), first.value(QStringLiteral("fingerprint")));
}

void DeviceSignInTest::unusableStoredSecretIsReplaced_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("empty item") << QByteArray();
    // The bytes 0xff and 0xfe never occur in UTF-8, and the explicit length keeps exactly these
    // three bytes.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x80", 3);
}

void DeviceSignInTest::unusableStoredSecretIsReplaced()
{
    QFETCH(QByteArray, stored);
    // Both copies get the unusable value, so a good secret cannot be found in the other one.
    m_world->keychain->setItem(query(KeychainCopy::plain), stored);
    m_world->keychain->setItem(query(KeychainCopy::dataProtection), stored);
    DeviceSignIn signIn;
    QCoro::waitFor(signIn.signInDevice());
    const auto sent = signInRequests();
    QCOMPARE(sent.size(), 1);
    const QString secret = sent.first().json().object().value(QStringLiteral("secret")).toString();
    // 64 characters can only be a newly made secret, as the stored value had none or three bytes.
    // The check after it shows that the new one also took the old one's place in the keychain.
    QCOMPARE(secret.size(), 64);
    QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)), secret.toUtf8());
}

void DeviceSignInTest::refusedAnswersFail_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    const QByteArray tokens = R"({"accessToken":"a.b.c","refreshToken":"r"})";
    // This body is complete, so the status alone has to make the sign-in fail: success means 200,
    // not any 2xx.
    QTest::newRow("201 with tokens") << 201 << tokens;
    QTest::newRow("500") << 500 << QByteArray(R"({"error":"down"})");
    QTest::newRow("200 without refresh token") << 200 << QByteArray(R"({"accessToken":"a.b.c"})");
    // The key is there but its value is the number 7, which must not be turned into the string "7"
    // and used.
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
    // A refused answer is not retried within the same run.
    QCOMPARE(signInRequests().size(), 1);
    QVERIFY(!hasSession());
    // No request reached the hosted service, so the refused tokens were dropped before the client
    // tried to use them.
    QVERIFY(m_world->standin.requests(QStringLiteral("hosted")).isEmpty());
}

void DeviceSignInTest::refusedKeychainIsReportedAndAskedAgain_data()
{
    QTest::addColumn<QString>("account");      // the item the keychain refuses
    // The enum travels through the data table as an int and is cast back where the fault is set.
    QTest::addColumn<int>("operation");        // KeychainMemory::Operation
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sent");             // sign-in requests of the refused run
    QTest::addColumn<bool>("storedSecret");    // a secret kept from before
    const int copy = int(KeychainMemory::Operation::copy);
    const int add = int(KeychainMemory::Operation::add);
    // A secret that could not be kept is never sent: the account it opens would be lost.
    QTest::newRow("the user cancels the prompt to keep the secret")
        << "deviceSecret" << add << int(KeychainError::userCanceled) << 0 << false;
    QTest::newRow("no keychain service keeps the secret")
        << "deviceSecret" << add << int(KeychainError::notAvailable) << 0 << false;
    // A keychain that cannot be read may still hold the secret: it is neither replaced nor sent.
    QTest::newRow("the keychain will not be read")
        << "deviceSecret" << copy << int(KeychainError::interactionNotAllowed) << 0 << true;
    // The refusal comes later in this row: the secret is kept and sent, so one request goes out,
    // and only storing the session from the answer fails.
    QTest::newRow("the session cannot be kept")
        << "session" << add << int(KeychainError::authFailed) << 1 << false;
}

// A keychain that refuses is told apart from a network failure: the sign-in reports it, keeps no
// secret anywhere else, and the retry asks the keychain again.
void DeviceSignInTest::refusedKeychainIsReportedAndAskedAgain()
{
    QFETCH(QString, account);
    QFETCH(int, operation);
    QFETCH(int, status);
    QFETCH(int, sent);
    QFETCH(bool, storedSecret);
    // The session kept in the keychain, as the application keeps it.
    setHostedClientForTesting(std::make_unique<HostedClient>(m_world->standin.url(QStringLiteral("hosted")),
                                                             Standin::publicKey(), std::make_shared<KeychainStorage>()));
    // 64 times "e" has the form of a real secret, 64 lower-case hexadecimal digits. If it were
    // replaced, that could not be because its content was unusable.
    const QByteArray kept(64, 'e');
    // The table says "session" as a marker, since the real account name comes from the hosted
    // client. That client must therefore have been replaced before this line asks for its storage
    // key.
    const KeychainQuery refused{QString::fromLatin1(keychainService),
                                account == QLatin1String("session") ? hostedClient().storageKey() : account,
                                KeychainCopy::plain};
    if (storedSecret)
        m_world->keychain->setItem(query(KeychainCopy::plain), kept);
    // The fault is set after the stored secret is put in place and before the sign-in starts, and
    // it applies to one operation on one item; other keychain calls go on as usual.
    m_world->keychain->fail(KeychainMemory::Operation(operation), refused, status);
    DeviceSignIn signIn;
    QSignalSpy reported(&signIn, &DeviceSignIn::keychainRefusedChanged);

    QCoro::waitFor(signIn.signInDevice());
    QVERIFY(!signIn.busy());
    QVERIFY(signIn.keychainRefused());
    // The signal comes once when the refusal is reported. It comes a second time when the retry
    // clears it, which is why the count further down is 2.
    QCOMPARE(reported.count(), 1);
    QCOMPARE(signInRequests().size(), sent);
    QVERIFY(!hasSession());
    // With no request sent, the keychain must look as it did before the run: the old secret if
    // there was one, otherwise no item at all.
    if (!sent) {
        // Nothing new was kept in place of what the keychain held.
        QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)),
                 storedSecret ? std::optional<QByteArray>(kept) : std::nullopt);
    } else {
        // The secret sent lives in the keychain alone, never in a file of this user's.
        const QByteArray secret = signInRequests().first().json().object().value(QStringLiteral("secret")).toString().toUtf8();
        QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)), std::optional<QByteArray>(secret));
        // These locations can lie inside one another, so a file may be read more than once, which
        // does no harm. Hidden files are included, and a file that cannot be opened is passed
        // over.
        for (const auto where : {QStandardPaths::HomeLocation, QStandardPaths::GenericConfigLocation,
                                 QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation}) {
            QDirIterator files(QStandardPaths::writableLocation(where), QDir::Files | QDir::Hidden,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY2(!(file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)), qPrintable(file.fileName()));
            }
        }
    }

    // "Réessayer" once the keychain accepts: it is asked again, and the sign-in goes through.
    m_world->keychain->fail(KeychainMemory::Operation(operation), refused, 0);
    QCoro::waitFor(signIn.signInDevice());
    QVERIFY(!signIn.keychainRefused());
    QCOMPARE(reported.count(), 2);
    // The retry adds exactly one request: the total is 1 in the rows where nothing had been sent,
    // and 2 in the session row.
    QCOMPARE(signInRequests().size(), sent + 1);
    QVERIFY(hasSession());
    const QByteArray secret = signInRequests().last().json().object().value(QStringLiteral("secret")).toString().toUtf8();
    // The secret of the last request must be the one in the keychain, or the next run would
    // present a different one.
    QCOMPARE(m_world->keychain->item(query(KeychainCopy::plain)), std::optional<QByteArray>(secret));
    // Once the keychain can be read again, the secret it held all along is sent, not a new one.
    if (storedSecret)
        QCOMPARE(secret, kept);
}

QTEST_GUILESS_MAIN(DeviceSignInTest)
#include "tst_DeviceSignIn.moc"
