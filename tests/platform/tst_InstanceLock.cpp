// One running instance per name: the first lock of a name holds it, the next one sees it held
// elsewhere until the first lets go (the flock belongs to each opened file, so two locks in this
// process meet as two processes would), and a lock in another runtime folder is another user's.
// A program's name per session bus tells two buses apart in one runtime folder, and one bus
// reached by two addresses is one.

#include "process/InstanceLock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class InstanceLockTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void secondIsHeldElsewhereUntilTheFirstEnds()
    {
        auto first = std::make_unique<InstanceLock>(QStringLiteral("app"));
        QCOMPARE(first->state(), InstanceLock::State::held);
        InstanceLock second(QStringLiteral("app"));
        QCOMPARE(second.state(), InstanceLock::State::heldElsewhere);
        QCOMPARE(second.retry(), InstanceLock::State::heldElsewhere);
        QCOMPARE(InstanceLock(QStringLiteral("other")).state(), InstanceLock::State::held);

        // The first instance ends (it was quitting while the second waited for it).
        first.reset();
        QCOMPARE(second.retry(), InstanceLock::State::held);
        QCOMPARE(InstanceLock(QStringLiteral("app")).state(), InstanceLock::State::heldElsewhere);
    }

    void perSessionBus_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("sameSession");
        const QByteArray guid = "guid=0123456789abcdef0123456789abcdef";
        QTest::newRow("two buses of private sessions")
            << "unix:path=/tmp/dbus-AAAA," + guid << QByteArray("unix:path=/tmp/dbus-BBBB,guid=fedcba9876543210fedcba9876543210")
            << false;
        QTest::newRow("two logins' buses in one runtime folder, no id in the address")
            << QByteArray("unix:path=/run/user/1000/bus") << QByteArray("unix:path=/run/user/1000/other-bus") << false;
        QTest::newRow("one bus, two addresses naming its id")
            << "unix:path=/tmp/dbus-AAAA," + guid << "unix:abstract=/tmp/dbus-CCCC," + guid.toUpper().replace("GUID", "guid")
            << true;
        QTest::newRow("one bus, one address") << QByteArray("unix:path=/run/user/1000/bus")
                                              << QByteArray("unix:path=/run/user/1000/bus") << true;
    }

    void perSessionBus()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, sameSession);
        const QString firstName = InstanceLock::perSessionBus(QStringLiteral("app"), first);
        QVERIFY(firstName.startsWith(QLatin1String("app-bus-")));
        QVERIFY(!firstName.contains(QLatin1Char('/')));
        InstanceLock running(firstName);
        QCOMPARE(running.state(), InstanceLock::State::held);
        InstanceLock later(InstanceLock::perSessionBus(QStringLiteral("app"), second));
        QCOMPARE(later.state(), sameSession ? InstanceLock::State::heldElsewhere : InstanceLock::State::held);
        QCOMPARE(InstanceLock::perSessionBus(QStringLiteral("app"), {}), QStringLiteral("app"));
    }

    void linkInItsPlaceIsNotFollowed()
    {
        const QString target = m_runtime.filePath(QStringLiteral("target"));
        QVERIFY(QFile::link(target, m_runtime.filePath(QStringLiteral("app.lock"))));
        QCOMPARE(InstanceLock(QStringLiteral("app")).state(), InstanceLock::State::unavailable);
        QVERIFY(!QFile::exists(target));
    }

    void cleanup()
    {
        for (const QString &lock : QDir(m_runtime.path()).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::System))
            QFile::remove(m_runtime.filePath(lock));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_InstanceLock.moc"
