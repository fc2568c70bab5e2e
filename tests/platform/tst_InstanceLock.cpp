// One running instance per user: the first lock of a name holds it, the next one sees it held
// elsewhere until the first lets go (the flock belongs to each opened file, so two locks in this
// process meet as two processes would), and a lock in another runtime folder is another user's.

#include "process/InstanceLock.h"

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

    void linkInItsPlaceIsNotFollowed()
    {
        const QString target = m_runtime.filePath(QStringLiteral("target"));
        QVERIFY(QFile::link(target, m_runtime.filePath(QStringLiteral("app.lock"))));
        QCOMPARE(InstanceLock(QStringLiteral("app")).state(), InstanceLock::State::unavailable);
        QVERIFY(!QFile::exists(target));
    }

    void cleanup()
    {
        QFile::remove(m_runtime.filePath(QStringLiteral("app.lock")));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_InstanceLock.moc"
