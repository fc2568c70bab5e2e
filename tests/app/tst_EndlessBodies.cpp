// Bodies that never end, served by the stand-in wherever the app reads an answer: each reader drops
// the body past its kind's bound as it streams in, ends in its usual failure with a line in the
// log, and the memory stays bounded. First each reader in this process, then the real app with an
// endless cover and an endless lyrics answer while a track plays.
#include "common/AppFixture.h"
#include "common/PeakMemory.h"

#include "../core/TaskOutcome.h"

#include "app/CachedNetworkFactory.h"
#include "core/BodyBounds.h"
#include "core/Config.h"
#include "core/Network.h"
#include "core/TransportError.h"
#include "design/EffectImageProvider.h"
#include "design/EffectImages.h"
#include "navigation/Updater.h"
#include "playback/Lyrics.h"
#include "updates/UpdateController.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickImageResponse>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// Above a bound, what may still arrive between the check and the abort, and the allocator's own.
constexpr qint64 slack = 48 * MiB;

QCoro::Task<> noWait()
{
    co_return;
}

QString transportName(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return e.code() == QNetworkReply::UnknownContentError ? QStringLiteral("too large")
                                                               : QStringLiteral("transport");
    } catch (...) {
    }
    return QStringLiteral("other");
}

} // namespace

class EndlessBodiesTest : public AppFixture
{
    Q_OBJECT
public:
    EndlessBodiesTest() : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"spotify"}}}) {}

private slots:
    void initTestCase();
    void eachReader_data();
    void eachReader();
    void inTheApp_data();
    void inTheApp();

private:
    // Runs the reader of `reader` against the stand-in; answers how it ended.
    QString readEndless(const QString &reader);
    QTemporaryDir m_home;
};

void EndlessBodiesTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    QVERIFY2(PeakMemory::reset(), "the kernel does not let the peak memory be reset");
}

void EndlessBodiesTest::eachReader_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("dropped");       // how many answers the reader drops (the lyrics client retries)
    QTest::addColumn<QString>("failure");   // the reader's usual failure

    QTest::newRow("backend answer") << "answer" << "backend" << QByteArray("/api/endless") << 200
                                    << int(BodyKind::Answer) << 1 << "too large";
    // Dropped past the error bound; the memory is held to the kind's.
    QTest::newRow("error status body") << "answer" << "backend" << QByteArray("/api/endless") << 500
                                       << int(BodyKind::Answer) << 1 << "too large";
    QTest::newRow("lyrics") << "lyrics" << "lyrics" << QByteArray("/api/*") << 200 << int(BodyKind::Lyrics) << 3
                            << "too large";
    QTest::newRow("cover, effect image") << "effect image" << "backend" << QByteArray("/media/art/*") << 200
                                         << int(BodyKind::Artwork) << 1 << "no image";
    QTest::newRow("cover, view image") << "view image" << "backend" << QByteArray("/media/art/*") << 200
                                       << int(BodyKind::Artwork) << 1 << "aborted";
    QTest::newRow("update feed") << "update feed" << "backend" << QByteArray("/appcast.xml") << 200
                                 << int(BodyKind::UpdateFeed) << 1 << "unreadable feed";
}

QString EndlessBodiesTest::readEndless(const QString &reader)
{
    const QUrl backend = standin().url(QStringLiteral("backend"));
    if (reader == QLatin1String("answer")) {
        const auto outcome = QCoro::waitFor(capture(Network::send(QNetworkRequest(backend.resolved(QUrl("/api/endless"))))));
        return outcome.error ? transportName(outcome.error) : QStringLiteral("answered");
    }
    if (reader == QLatin1String("lyrics")) {
        Track track;
        track.id = QStringLiteral("deezer:endless");
        track.title = QStringLiteral("Chanson");
        track.artist = QStringLiteral("Artiste");
        track.duration = 200;
        const auto outcome = QCoro::waitFor(capture(Lyrics::load(track)));
        return outcome.error ? transportName(outcome.error) : QStringLiteral("answered");
    }
    const QUrl cover = backend.resolved(QUrl("/media/art/endless/600x600.png"));
    if (reader == QLatin1String("effect image")) {
        EffectImageProvider provider;
        const QUrl address = EffectImages(nullptr).rounded(cover, 60, 60, 8);
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(
            address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1), QSize(60, 60)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        if (!finished.wait(30'000))
            return QStringLiteral("timed out");
        return response->errorString().isEmpty() ? QStringLiteral("image") : QStringLiteral("no image");
    }
    if (reader == QLatin1String("view image")) {
        CachedNetworkFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(cover)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(30'000))
            return QStringLiteral("timed out");
        return reply->error() == QNetworkReply::OperationCanceledError && Network::droppedTooLarge(reply.get())
            ? QStringLiteral("aborted") : QStringLiteral("read");
    }
    if (reader == QLatin1String("update feed")) {
        UpdateController(QUrl(), QString(), {}, QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Orbel/updates.ini"))
            .setAutomaticallyChecks(false);
        Updater updater;
        updater.checkForUpdates();
        UpdatePrompt *prompt = updater.prompt();
        if (!QTest::qWaitFor([&] { return prompt->stage() != UpdatePrompt::Checking; }, 30'000))
            return QStringLiteral("timed out");
        return prompt->stage() == UpdatePrompt::CheckFailed && prompt->failure() == UpdatePrompt::UnreadableFeed
            ? QStringLiteral("unreadable feed") : QStringLiteral("read");
    }
    return QStringLiteral("no such reader");
}

void EndlessBodiesTest::eachReader()
{
    QFETCH(QString, reader);
    QFETCH(QString, service);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(int, dropped);
    QFETCH(QString, failure);
    Config::setDictionaryForTesting(standin().configDictionary());
    Lyrics::setWaitForTesting([](std::chrono::milliseconds) { return noWait(); });
    standin().endless(service, "GET", path, status, {}, "application/octet-stream");
    for (int i = 0; i < dropped; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^network: an answer from 127\\.0\\.0\\.1 passed \\d+ bytes and was dropped$")));

    QVERIFY(PeakMemory::reset());
    const qint64 before = PeakMemory::now();
    const QString outcome = readEndless(reader);
    const qint64 grown = PeakMemory::peak() - before;
    Lyrics::setWaitForTesting({});

    QCOMPARE(outcome, failure);
    QVERIFY(!standin().requests(service).isEmpty());
    const qint64 bound = bodyBound(BodyKind(kind));
    QVERIFY2(grown <= bound + slack, qPrintable(QStringLiteral("grew by %1 MiB, bound %2 MiB").arg(grown / MiB).arg(bound / MiB)));
}

void EndlessBodiesTest::inTheApp_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QByteArray>("path");

    // The covers of the list and of the record, and the media controls' cover of the track.
    QTest::newRow("endless covers") << "backend" << QByteArray("/media/art/*");
    // Fetched by itself a few seconds into the track.
    QTest::newRow("endless lyrics answer") << "lyrics" << QByteArray("/api/*");
}

void EndlessBodiesTest::inTheApp()
{
    QFETCH(QString, service);
    QFETCH(QByteArray, path);
    standin().endless(service, "GET", path, 200, {}, "application/octet-stream");
    // With its messages on stderr, where the dropped answer's line shows.
    AppRun app(standin(), mainWindowSettings(), {QStringLiteral("ORBEL_DEBUG=1")});
    QVERIFY(app.reaches("main"));
    const qint64 pid = app.pid();
    QVERIFY(pid > 0);
    QVERIFY(PeakMemory::reset(pid));
    const qint64 before = PeakMemory::now(pid);

    QVERIFY(app.clickWhenShown("navLibrary4"));   // the liked songs
    QVERIFY(app.clickWhenShown("number"));
    QVERIFY(app.waitShown("sourceBadge"));
    QTRY_VERIFY_WITH_TIMEOUT(!standin().requests(service).isEmpty()
                             && standin().requests(service).last().path().startsWith(path.chopped(1)), 20000);
    // The app drops what it reads and goes on: it still plays, and says what it dropped.
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += app.stderrText()).contains("network: an answer from 127.0.0.1 passed"), 20000);
    QVERIFY(app.shows("sourceBadge"));
    const qint64 grown = PeakMemory::peak(pid) - before;
    QVERIFY2(grown < 160 * MiB, qPrintable(QStringLiteral("the app grew by %1 MiB").arg(grown / MiB)));
}

QTEST_MAIN(EndlessBodiesTest)
#include "tst_EndlessBodies.moc"
