// The typed settings store: values keep their JSON type on disk, writes are atomic and private,
// and every change is announced.
#include "core/Defaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Tests share one temporary folder, but each uses its own subfolder, so no test reads what another
// one wrote.
class DefaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typesSurviveTheDisk_data();
    void typesSurviveTheDisk();
    void typedReadsRefuseOtherTypes();
    void changesAreAnnounced();
    void fileIsPrivate();
    void damagedFileReadsAsEmpty();
    void storesLiveUnderTheConfigFolder();
    void reloadSeesAnotherProcessWrites();
    void sharedStoresBelongToTheMainThread();
    void concurrentWritersLoseNothing();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Qt Test runs this before the first test. A failed check here skips the tests, which could not
// work without the folder.
void DefaultsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Points the config folder into the temporary one. It has to happen before standard() or
    // group() is first used, or those stores would work on the user's real settings.
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
}

void DefaultsTest::typesSurviveTheDisk_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("boolean false") << QJsonValue(false);
    QTest::newRow("text that reads like a Boolean") << QJsonValue("true");
    QTest::newRow("text") << QJsonValue("system");
    QTest::newRow("empty text") << QJsonValue("");
    QTest::newRow("number") << QJsonValue(0.35);
    // 2 to the power of 52 is still exact in a double, so it survives even if the number is
    // handled as floating point.
    QTest::newRow("large integer") << QJsonValue(qint64(1) << 52);
    QTest::newRow("object") << QJsonValue(QJsonObject{{"count", 3}, {"last", QJsonObject{{"spotify:1", 2}}}});
    QTest::newRow("array") << QJsonValue(QJsonArray{"a", 1, true});
}

void DefaultsTest::typesSurviveTheDisk()
{
    QFETCH(QJsonValue, value);
    // The rows share this file and key, so each one also overwrites the value, and often the type,
    // that the row before it left.
    const QString file = path("types/defaults.json");
    {
        Defaults store(file);
        store.setValue("key", value);
        QCOMPARE(store.value("key"), value);
        store.flush();
    }
    // The first store is flushed and gone by now, so this one can only know the value from the
    // disk.
    Defaults again(file);
    QCOMPARE(again.value("key"), value);
    QCOMPARE(again.value("key").type(), value.type());
}

void DefaultsTest::typedReadsRefuseOtherTypes()
{
    Defaults store(path("typed/defaults.json"));
    // Typed reads do not convert: the text "false" is no Boolean and true is no number. A wrong
    // type reads as nullopt, just like an absent key, and only value() tells the two apart.
    store.setValue("rememberVolume", "false");
    QCOMPARE(store.boolean("rememberVolume"), std::nullopt);
    QCOMPARE(store.string("rememberVolume"), std::optional<QString>("false"));
    store.setValue("autoSkip", true);
    QCOMPARE(store.boolean("autoSkip"), std::optional<bool>(true));
    QCOMPARE(store.string("autoSkip"), std::nullopt);
    QCOMPARE(store.number("autoSkip"), std::nullopt);
    QCOMPARE(store.boolean("absent"), std::nullopt);
    QVERIFY(store.value("absent").isUndefined());

    // The length is given because the bytes contain a zero, where a plain C string would end: 11
    // characters of JSON, the zero and 0xff make 13. The last byte is not valid UTF-8, so it could
    // not be stored as text unchanged.
    const QByteArray bytes("{\"count\":1}\0\xff", 13);
    store.setData("playMemory", bytes);
    QCOMPARE(store.data("playMemory"), std::optional<QByteArray>(bytes));
    store.setValue("notData", "***");
    QCOMPARE(store.data("notData"), std::nullopt);
}

void DefaultsTest::changesAreAnnounced()
{
    Defaults store(path("signals/defaults.json"));
    QSignalSpy spy(&store, &Defaults::changed);
    store.setValue("language", "en");
    store.setValue("language", "en");   // the same value: still a write, still announced
    store.remove("language");
    store.remove("language");           // nothing to remove: nothing happens
    store.setValue("vinyl", "zebra");
    store.setValue("vinyl", QJsonValue());   // null removes
    // Two writes of language and its removal make three signals, the write and removal of vinyl
    // two more. The second removal of language adds none.
    QCOMPARE(spy.size(), 5);
    QCOMPARE(spy.at(0).at(0).toString(), "language");
    QCOMPARE(spy.at(4).at(0).toString(), "vinyl");
    QVERIFY(!store.contains("vinyl"));
    QVERIFY(!store.contains("language"));
}

void DefaultsTest::fileIsPrivate()
{
    // Neither folder exists yet, so the store has to create both.
    const QString file = path("private/sub/defaults.json");
    Defaults store(file);
    store.setValue("endOfList", "stop");
    store.flush();
    QVERIFY(QFileInfo::exists(file));
    // Takes away the owner's own read and write flags and expects nothing to be left, so access
    // for the group or for others fails the test.
    QCOMPARE(QFile::permissions(file) & 0x0FFF & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
             QFile::Permissions());
    // The folder itself must not be readable by others either.
    QCOMPARE(QFileInfo(QFileInfo(file).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // Rewriting keeps the mode.
    store.setValue("endOfList", "loop");
    store.flush();
    QCOMPARE(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup),
             QFile::Permissions());
}

void DefaultsTest::damagedFileReadsAsEmpty()
{
    const QString file = path("damaged/defaults.json");
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A text that breaks off, valid JSON that is not an object, and bytes that are no JSON at all.
    for (const QByteArray &damage : {QByteArray("{\"language\": \"en\""), QByteArray("[1,2]"), QByteArray("\xff\xfe")}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damage);
        out.close();
        Defaults store(file);
        QVERIFY(store.keys().isEmpty());
        store.setValue("language", "fr");
        store.flush();
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The next write replaces the damaged content as a whole, so the file holds only the new
        // key.
        QCOMPARE(QJsonDocument::fromJson(in.readAll()).object(), (QJsonObject{{"language", "fr"}}));
    }
}

void DefaultsTest::storesLiveUnderTheConfigFolder()
{
    QCOMPARE(Defaults::standard().filePath(), path("config/Orbel/defaults.json"));
    QCOMPARE(Defaults::group("group.com.drumvex.ganto").filePath(), path("config/group.com.drumvex.ganto/defaults.json"));
    // Asking for a suite twice must give the same object, not merely an equal one, so that its
    // users share values and signals.
    QCOMPARE(&Defaults::group("group.com.drumvex.ganto"), &Defaults::group("group.com.drumvex.ganto"));
    QVERIFY(&Defaults::group("a") != &Defaults::group("b"));
    // A suite names one folder, never a path.
    for (const QString &suite : {QStringLiteral("../escape"), QStringLiteral(".."), QStringLiteral("a/b")}) {
        const QFileInfo info(Defaults::group(suite).filePath());
        // Goes up twice, from the file to its folder and on to the parent, which must be the
        // config folder. A name like "a/b" may not add a level, nor ".." leave it.
        QCOMPARE(QFileInfo(info.absolutePath()).absolutePath(), path("config"));
    }
}

void DefaultsTest::reloadSeesAnotherProcessWrites()
{
    const QString file = path("shared/defaults.json");
    Defaults reader(file);
    Defaults writer(file);
    reader.setValue("stale", 1);
    reader.flush();
    // The writer was opened before the key was on disk and has to read the file again to know what
    // it removes.
    writer.reload();
    writer.remove("stale");
    writer.setValue("nowPlaying", QJsonObject{{"title", "Minuit"}});
    writer.flush();

    QSignalSpy spy(&reader, &Defaults::changed);
    reader.reload();
    QCOMPARE(reader.value("nowPlaying"), QJsonValue(QJsonObject{{"title", "Minuit"}}));
    QVERIFY(!reader.contains("stale"));
    QStringList keys;
    for (const auto &arguments : spy)
        keys.append(arguments.at(0).toString());
    // Sorted because the order in which a reload announces its changes is not part of the check.
    // Added and removed keys must both be there.
    keys.sort();
    QCOMPARE(keys, (QStringList{"nowPlaying", "stale"}));
    spy.clear();
    // Nothing changed on disk in between, so nothing is announced, whereas setValue() announces
    // even an equal value.
    reader.reload();
    QCOMPARE(spy.size(), 0);
}

void DefaultsTest::concurrentWritersLoseNothing()
{
    const QString file = path("threads/defaults.json");
    {
        Defaults store(file);
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            // The store is shared by reference, but t is copied, since the loop goes on changing
            // it while the thread runs.
            threads.append(QThread::create([&store, t] {
                for (int i = 0; i < 200; ++i)
                    store.setValue(QStringLiteral("k%1-%2").arg(t).arg(i), i);
            }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // All threads are waited for before the store leaves its scope, because they write to
            // it.
            QVERIFY(thread->wait(20000));
            delete thread;
        }
        // Four threads with 200 keys each; the names never collide, so a smaller number means a
        // lost write.
        QCOMPARE(store.keys().size(), 800);
    }   // destruction waits for the last write
    QCOMPARE(Defaults(file).keys().size(), 800);
}

void DefaultsTest::sharedStoresBelongToTheMainThread()
{
    // First used from a worker that then ends: the store must not be left to a dead thread.
    Defaults *store = nullptr;
    QThread *worker = QThread::create([&store] { store = &Defaults::group("first.used.by.a.worker"); });
    worker->start();
    QVERIFY(worker->wait(10000));
    delete worker;
    QVERIFY(store);
    // Objects belong to the thread that creates them unless they are moved, and once that thread
    // has ended, nothing delivers their queued events.
    QCOMPARE(store->thread(), QCoreApplication::instance()->thread());
    QSignalSpy spy(store, &Defaults::changed);
    store->setValue("k", 1);
    QCOMPARE(spy.size(), 1);
}

QTEST_GUILESS_MAIN(DefaultsTest)
#include "tst_Defaults.moc"
