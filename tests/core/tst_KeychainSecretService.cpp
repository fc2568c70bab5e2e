// The keychain functions over the real Secret Service: the gnome-keyring daemon that the test
// environment starts unlocked in its private D-Bus session (scripts/headless).

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "core/Keychain.h"
#include "core/KeychainSecretService.h"
#include "core/KeychainStorage.h"
#include "TaskOutcome.h"

namespace {

// Whether any file under `root` holds `needle` in the clear.
bool foundInFiles(const QString &root, const QByteArray &needle)
{
    // QDir::Hidden makes the walk list dot files and also enter dot folders such as ~/.config and
    // ~/.local, where a plain-file store would most likely sit.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // readAll() loads the whole file, so the size test comes first and leaves out files of 10
        // MiB or more. A file that cannot be opened counts as holding nothing, and the first match
        // ends the walk.
        if (file.size() < 10 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

} // namespace

// The cases talk to one real keyring that outlives them, so each one ends by deleting the entries
// it stored.
class KeychainSecretServiceTest : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase() and then only read, so roundTrip() and
    // listsAccountsOfOneService() share one service name.
    QString m_service;

private slots:
    void initTestCase();
    void roundTrip();
    void listsAccountsOfOneService();
    void carryOver();
};

void KeychainSecretServiceTest::initTestCase()
{
    // The connection is tested first because interface() is of no use without a bus.
    const bool available = QDBusConnection::sessionBus().isConnected()
        && QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    // Both macros return from this function, and Qt Test then runs none of the cases, so the lines
    // below can count on a registered service.
    if (!available) {
        // Inside the test environment the keyring must be there; elsewhere there is nothing to test.
        if (qEnvironmentVariableIsSet("ORBEL_HEADLESS_INNER"))
            QFAIL("no Secret Service on the session bus");
        QSKIP("no Secret Service on the session bus (run through scripts/headless)");
    }
    setKeychainBackendForTesting(nullptr);   // the real store
    // The random part keeps a run from meeting entries left by an earlier one that stopped before
    // its removals.
    m_service = QStringLiteral("org.orbel.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void KeychainSecretServiceTest::roundTrip()
{
    KeychainStorage storage(m_service);
    // The tail checks that secrets travel as raw bytes: a NUL, a byte that is not valid UTF-8 and
    // a line break. Its length of 3 must be given, since a plain C string would end at the NUL and
    // add nothing.
    const QByteArray secret = QByteArray("orbel-secret-") + QUuid::createUuid().toByteArray() + QByteArray("\0\xff\n", 3);
    QVERIFY(run(storage.store(QStringLiteral("session"), secret)).value);

    const auto read = run(storage.retrieve(QStringLiteral("session")));
    // There are two layers here: the outer value says that the call gave a result, the inner
    // optional whether an entry exists. The outer one must be checked before it is dereferenced.
    QVERIFY(read.value);
    QCOMPARE(*read.value, std::optional<QByteArray>(secret));

    // Never the plain-file fallback: the secret is nowhere in the clear under the home folder.
    QVERIFY(!foundInFiles(QDir::homePath(), secret.left(40)));
    // The 40 bytes searched for are the 13 of the prefix and the first 27 of the braced UUID. They
    // are unique to this run and stop short of the binary tail.
    QVERIFY(!foundInFiles(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), secret.left(40)));

    // Storing again under the same account must replace the entry, not fail or leave the first
    // value readable.
    QVERIFY(run(storage.store(QStringLiteral("session"), "replaced")).value);
    QCOMPARE(*run(storage.retrieve(QStringLiteral("session"))).value, std::optional<QByteArray>("replaced"));

    QVERIFY(run(storage.remove(QStringLiteral("session"))).value);
    const auto gone = run(storage.retrieve(QStringLiteral("session")));
    QVERIFY(gone.value);
    // A missing entry is a successful read with an empty inner optional, not an error.
    QVERIFY(!gone.value->has_value());
    QVERIFY(run(storage.remove(QStringLiteral("session"))).value);   // already gone: fine
}

void KeychainSecretServiceTest::listsAccountsOfOneService()
{
    KeychainStorage storage(m_service);
    // The second name begins with the whole of the first, so a lookup by prefix would wrongly list
    // "c" as well.
    KeychainStorage other(m_service + QStringLiteral(".other"));
    QVERIFY(run(storage.store(QStringLiteral("a"), "1")).value);
    QVERIFY(run(storage.store(QStringLiteral("b"), "2")).value);
    QVERIFY(run(other.store(QStringLiteral("c"), "3")).value);

    const auto listed = run(keychainBackend().accounts(m_service));
    QVERIFY(listed.value && listed.value->has_value());
    QStringList accounts = listed.value->value();
    // The order of the listing and any repeats in it are left open: sorting and removing
    // duplicates reduce it to the set that is compared.
    accounts.sort();
    accounts.removeDuplicates();
    QCOMPARE(accounts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    for (const QString &account : {QStringLiteral("a"), QStringLiteral("b")})
        QVERIFY(run(storage.remove(account)).value);
    QVERIFY(run(other.remove(QStringLiteral("c"))).value);
}

void KeychainSecretServiceTest::carryOver()
{
    const QString current = QString::fromLatin1(keychainService);
    const QString earlier = QString::fromLatin1(legacyKeychainService);
    const QString session = QStringLiteral("sb-test-auth-token");
    // The copy depends on what the current service already holds, so both entries are cleared
    // first. Deleting an entry that does not exist must succeed here too.
    QVERIFY(run(keychainDelete(QStringLiteral("deviceSecret"), current)).value);
    QVERIFY(run(keychainDelete(session, current)).value);
    QVERIFY(run(keychainWrite(keychainQuery(QStringLiteral("deviceSecret"), earlier), "old secret")).value);
    QVERIFY(run(keychainWrite(keychainQuery(session, earlier), "old session")).value);

    QVERIFY(run(migrateLegacyKeychain()).value);

    QCOMPARE(*run(keychainRead(QStringLiteral("deviceSecret"), current)).value, std::optional<QByteArray>("old secret"));
    QCOMPARE(*run(keychainRead(session, current)).value, std::optional<QByteArray>("old session"));
    // The entry under the earlier service is still there: the migration copies and does not move.
    QCOMPARE(*run(keychainRead(session, earlier)).value, std::optional<QByteArray>("old session"));

    // Once the secret is here, a later launch copies nothing.
    QVERIFY(run(keychainWrite(keychainQuery(session, earlier), "newer")).value);
    QVERIFY(run(migrateLegacyKeychain()).value);
    // The earlier service now says "newer", yet the current one keeps "old session", so a second
    // run cannot overwrite a session with an older service's value.
    QCOMPARE(*run(keychainRead(session, current)).value, std::optional<QByteArray>("old session"));

    for (const QString &service : {current, earlier})
        for (const QString &account : {QStringLiteral("deviceSecret"), session})
            QVERIFY(run(keychainDelete(account, service)).value);
}

// The guiless main creates a QCoreApplication, which gives D-Bus replies an event loop without
// needing a display.
QTEST_GUILESS_MAIN(KeychainSecretServiceTest)
#include "tst_KeychainSecretService.moc"
