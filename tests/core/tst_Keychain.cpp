// The keychain item functions, the session storage and the start-up carry-over, over the
// in-memory keychain whose two copies can be told apart.

#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/Keychain.h"
#include "core/KeychainMemory.h"
#include "core/KeychainStorage.h"
#include "TaskOutcome.h"

namespace {

// The service name in use now and the one whose items migrateLegacyKeychain() carries over.
const QString current = QString::fromLatin1(keychainService);
const QString earlier = QString::fromLatin1(legacyKeychainService);

} // namespace

using Bytes = std::optional<QByteArray>;
// Lets Bytes be a column of the test tables. No value means that there is no item, which is not
// the same as an item with empty data.
Q_DECLARE_METATYPE(Bytes)

class KeychainTest : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<KeychainMemory> m_keychain;

    // The plain and the data protection query name the same account and service but reach two
    // separate copies. Tests plant, break and inspect each on its own.
    KeychainQuery plain(const QString &account, const QString &service = current) const
    {
        return keychainQuery(account, service);
    }
    KeychainQuery dataProtection(const QString &account, const QString &service = current) const
    {
        return keychainDataProtectionQuery(account, service);
    }

private slots:
    void init();
    void cleanupTestCase();

    void readRepairs_data();
    void readRepairs();
    void readFailures_data();
    void readFailures();
    void store_data();
    void store();
    void remove_data();
    void remove();
    void writeReplaces();

    void carryOver_data();
    void carryOver();
};

// Runs before each row as well, so planted items, failures and the count of changes start afresh.
void KeychainTest::init()
{
    m_keychain = std::make_shared<KeychainMemory>();
    setKeychainBackendForTesting(m_keychain);
}

void KeychainTest::cleanupTestCase()
{
    setKeychainBackendForTesting(nullptr);
}

// Planting an item is not counted as a change. Replacing one counts twice, as the old item is
// removed and the new one added, so "different: plain wins" expects 2 where filling a gap expects
// 1.
void KeychainTest::readRepairs_data()
{
    QTest::addColumn<Bytes>("plainCopy");
    QTest::addColumn<Bytes>("protectedCopy");
    QTest::addColumn<Bytes>("expected");
    QTest::addColumn<int>("changes");
    QTest::newRow("both equal: nothing written") << Bytes("s") << Bytes("s") << Bytes("s") << 0;
    QTest::newRow("plain only: protected repaired") << Bytes("s") << Bytes() << Bytes("s") << 1;
    QTest::newRow("protected only: plain repaired") << Bytes() << Bytes("s") << Bytes("s") << 1;
    QTest::newRow("different: plain wins") << Bytes("new") << Bytes("old") << Bytes("new") << 2;
    QTest::newRow("neither: nothing written") << Bytes() << Bytes() << Bytes() << 0;
    // A check for empty bytes instead of a missing item would take this for "nothing stored" and
    // skip the repair.
    QTest::newRow("empty data is data") << Bytes(QByteArray()) << Bytes() << Bytes(QByteArray()) << 1;
}

void KeychainTest::readRepairs()
{
    QFETCH(Bytes, plainCopy);
    QFETCH(Bytes, protectedCopy);
    QFETCH(Bytes, expected);
    QFETCH(int, changes);
    if (plainCopy)
        m_keychain->setItem(plain(QStringLiteral("k")), *plainCopy);
    if (protectedCopy)
        m_keychain->setItem(dataProtection(QStringLiteral("k")), *protectedCopy);

    const auto read = run(keychainRead(QStringLiteral("k"), current));
    // The outer optional says that the read succeeded, the inner one whether there was an item.
    // Finding nothing is a success too.
    QVERIFY(read.value);
    QCOMPARE(*read.value, expected);
    QCOMPARE(m_keychain->changes(), changes);
    // Whatever the two copies held before, after a read both must hold what it returned.
    QCOMPARE(m_keychain->item(plain(QStringLiteral("k"))), expected);
    QCOMPARE(m_keychain->item(dataProtection(QStringLiteral("k"))), expected);
}

// A read that is refused on either copy fails as a whole, even if the other copy could be read. A
// repair that fails costs nothing, since the caller already has its data.
void KeychainTest::readFailures_data()
{
    QTest::addColumn<bool>("plainFails");
    QTest::addColumn<bool>("protectedFails");
    QTest::addColumn<bool>("repairFails");
    QTest::addColumn<qint32>("status");   // 0: the read succeeds
    QTest::newRow("plain read refused") << true << false << false << KeychainError::interactionNotAllowed;
    QTest::newRow("protected read refused") << false << true << false << KeychainError::interactionNotAllowed;
    QTest::newRow("failed repair is ignored") << false << false << true << qint32(0);
}

void KeychainTest::readFailures()
{
    QFETCH(bool, plainFails);
    QFETCH(bool, protectedFails);
    QFETCH(bool, repairFails);
    QFETCH(qint32, status);
    // Only the plain copy is planted, so a successful read has a gap to fill by adding the
    // protected one. That add is what repairFails breaks.
    m_keychain->setItem(plain(QStringLiteral("k")), "s");
    if (plainFails)
        m_keychain->fail(KeychainMemory::Operation::copy, plain(QStringLiteral("k")), KeychainError::interactionNotAllowed);
    if (protectedFails)
        m_keychain->fail(KeychainMemory::Operation::copy, dataProtection(QStringLiteral("k")),
                         KeychainError::interactionNotAllowed);
    if (repairFails)
        m_keychain->fail(KeychainMemory::Operation::add, dataProtection(QStringLiteral("k")), KeychainError::otherError);

    const auto read = run(keychainRead(QStringLiteral("k"), current));
    if (status) {
        QCOMPARE(read.status, std::optional<qint32>(status));
        // A refused read does not mean that the item is missing, so nothing may be written on the
        // strength of it.
        QCOMPARE(m_keychain->changes(), 0);   // nothing was repaired
    } else {
        QCOMPARE(read.value, std::optional<Bytes>(Bytes("s")));
    }
}

// Each copy is removed and then added, the plain one first. If the plain add is refused, its old
// item is gone and the protected copy still holds "old"; if the protected add is refused, the
// plain copy is already "new" and the protected one is empty.
void KeychainTest::store_data()
{
    QTest::addColumn<int>("failing");   // 0 none, 1 the plain add, 2 the protected add
    QTest::addColumn<qint32>("status");
    QTest::addColumn<Bytes>("plainAfter");
    QTest::addColumn<Bytes>("protectedAfter");
    QTest::newRow("both written") << 0 << qint32(0) << Bytes("new") << Bytes("new");
    QTest::newRow("plain refused: protected untouched") << 1 << KeychainError::authFailed << Bytes() << Bytes("old");
    QTest::newRow("protected refused: plain kept") << 2 << KeychainError::authFailed << Bytes("new") << Bytes();
}

void KeychainTest::store()
{
    QFETCH(int, failing);
    QFETCH(qint32, status);
    QFETCH(Bytes, plainAfter);
    QFETCH(Bytes, protectedAfter);
    m_keychain->setItem(plain(QStringLiteral("session")), "old");
    m_keychain->setItem(dataProtection(QStringLiteral("session")), "old");
    if (failing == 1)
        m_keychain->fail(KeychainMemory::Operation::add, plain(QStringLiteral("session")), status);
    if (failing == 2)
        m_keychain->fail(KeychainMemory::Operation::add, dataProtection(QStringLiteral("session")), status);

    KeychainStorage storage;
    QCOMPARE(storage.service(), current);
    const auto stored = run(storage.store(QStringLiteral("session"), "new"));
    if (status)
        QCOMPARE(stored.status, std::optional<qint32>(status));
    else
        QVERIFY(stored.value);
    QCOMPARE(m_keychain->item(plain(QStringLiteral("session"))), plainAfter);
    QCOMPARE(m_keychain->item(dataProtection(QStringLiteral("session"))), protectedAfter);

    // The next read repairs from the plain copy.
    m_keychain->fail(KeychainMemory::Operation::add, plain(QStringLiteral("session")), 0);
    m_keychain->fail(KeychainMemory::Operation::add, dataProtection(QStringLiteral("session")), 0);
    const auto read = run(storage.retrieve(QStringLiteral("session")));
    // The plain copy decides if there is one. When its add was refused the read falls back to the
    // protected copy and gives "old"; when the protected add was refused it gives "new".
    QCOMPARE(read.value, std::optional<Bytes>(plainAfter ? plainAfter : protectedAfter));
}

// The plain copy is deleted first and a refusal stops there, so the protected copy is left in both
// failing rows, untouched in one and refused in the other.
void KeychainTest::remove_data()
{
    QTest::addColumn<qint32>("plainStatus");
    QTest::addColumn<qint32>("protectedStatus");
    QTest::addColumn<qint32>("expected");
    QTest::addColumn<bool>("protectedLeft");
    QTest::newRow("both deleted") << qint32(0) << qint32(0) << qint32(0) << false;
    QTest::newRow("plain refused: protected untouched") << KeychainError::authFailed << qint32(0)
                                                        << KeychainError::authFailed << true;
    QTest::newRow("protected refused") << qint32(0) << KeychainError::authFailed << KeychainError::authFailed << true;
}

void KeychainTest::remove()
{
    QFETCH(qint32, plainStatus);
    QFETCH(qint32, protectedStatus);
    QFETCH(qint32, expected);
    QFETCH(bool, protectedLeft);
    m_keychain->setItem(plain(QStringLiteral("k")), "s");
    m_keychain->setItem(dataProtection(QStringLiteral("k")), "s");
    // The statuses are passed on as they are, since 0 stands for no failure.
    m_keychain->fail(KeychainMemory::Operation::remove, plain(QStringLiteral("k")), plainStatus);
    m_keychain->fail(KeychainMemory::Operation::remove, dataProtection(QStringLiteral("k")), protectedStatus);
    const auto removed = run(KeychainStorage().remove(QStringLiteral("k")));
    if (expected)
        QCOMPARE(removed.status, std::optional<qint32>(expected));
    else
        QVERIFY(removed.value);
    QCOMPARE(m_keychain->item(dataProtection(QStringLiteral("k"))).has_value(), protectedLeft);

    // A key that was never stored is removed without complaint.
    QVERIFY(run(KeychainStorage().remove(QStringLiteral("never"))).value);
}

// keychainWrite() works on one query, so just the plain copy is involved. Writing over an existing
// item must replace it and not fail as a duplicate.
void KeychainTest::writeReplaces()
{
    m_keychain->setItem(plain(QStringLiteral("k")), "old");
    QVERIFY(run(keychainWrite(plain(QStringLiteral("k")), "new")).value);
    QCOMPARE(m_keychain->item(plain(QStringLiteral("k"))), Bytes("new"));
}

// A device secret under the current service is the sign that there is nothing to carry over.
// Without it the earlier items are copied, unless they cannot be listed.
void KeychainTest::carryOver_data()
{
    QTest::addColumn<bool>("currentSecret");
    QTest::addColumn<bool>("listingFails");
    QTest::addColumn<bool>("copied");
    QTest::newRow("first launch after the rename") << false << false << true;
    QTest::newRow("device secret already here") << true << false << false;
    QTest::newRow("earlier items cannot be listed") << false << true << false;
}

void KeychainTest::carryOver()
{
    QFETCH(bool, currentSecret);
    QFETCH(bool, listingFails);
    QFETCH(bool, copied);
    const QString session = QStringLiteral("sb-project-auth-token");
    m_keychain->setItem(plain(QStringLiteral("deviceSecret"), earlier), "old secret");
    m_keychain->setItem(plain(session, earlier), "old session");
    // A session already under the current name shows which side wins: it is overwritten when the
    // earlier items are copied and must survive in the other two rows.
    m_keychain->setItem(plain(session), "stale session");
    if (currentSecret)
        m_keychain->setItem(plain(QStringLiteral("deviceSecret")), "secret");
    m_keychain->failListing(listingFails);

    // Succeeds in all three rows: a listing that fails leaves things as they are and is not
    // reported as an error.
    QVERIFY(run(migrateLegacyKeychain()).value);

    if (copied) {
        for (const auto &[account, data] : {std::pair{QStringLiteral("deviceSecret"), QByteArray("old secret")},
                                            std::pair{session, QByteArray("old session")}}) {
            QCOMPARE(m_keychain->item(plain(account)), Bytes(data));
            // The carry-over fills both copies, though the earlier items were planted only as
            // plain ones.
            QCOMPARE(m_keychain->item(dataProtection(account)), Bytes(data));
        }
        // The earlier items stay, and no prompt could appear meanwhile.
        QCOMPARE(m_keychain->item(plain(QStringLiteral("deviceSecret"), earlier)), Bytes("old secret"));
        // Interaction was switched off once and then on again. Without the second step the
        // keychain could not prompt for the rest of the run.
        QCOMPARE(m_keychain->interactionHistory(), (QList<bool>{false, true}));
    } else {
        QCOMPARE(m_keychain->item(plain(session)), Bytes("stale session"));
        // Nothing was copied, so the device secret is there only if the test put it there.
        QCOMPARE(m_keychain->item(plain(QStringLiteral("deviceSecret"))).has_value(), currentSecret);
    }
}

// The event loop of the QCoreApplication made here is what the keychain coroutines can be waited
// for on.
QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_Keychain.moc"
