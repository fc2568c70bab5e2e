// The Deezer engine: the preview lookup's failure, the media player it
// drives, and its volume.

#include "common/PlaybackFailure.h"
#include "common/ToneWav.h"
#include "core/API.h"
#include "core/Translation.h"
#include "playback/DeezerEngine.h"

#include <QCoro/QCoroTask>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>

class DeezerEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void lookupFailure_data();
    void lookupFailure();
    void playsThePreview_data();
    void playsThePreview();
    void volumeIsKeptAsGiven();
    void idleEngine();
};

void DeezerEngineTest::lookupFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("backend refuses") << 404;
    QTest::newRow("unreadable preview") << 0;
    QTest::newRow("server error") << 500;
}

void DeezerEngineTest::lookupFailure()
{
    QFETCH(int, status);
    DeezerEngine engine([status](QString) -> QCoro::Task<QUrl> {
        throw ApiFailure(status, QStringLiteral("deezer-preview"));
        co_return QUrl();
    });
    const auto error = playbackFailure(engine.play(QStringLiteral("1"), {}, 0));
    QVERIFY(error);
    QCOMPARE(error->message(), translate(QStringLiteral("L'extrait Deezer n'est pas disponible.")));
    QVERIFY(!error->trackItself());
    QVERIFY(!QCoro::waitFor(engine.isPlaying()));
}

void DeezerEngineTest::playsThePreview_data()
{
    QTest::addColumn<double>("start");
    QTest::newRow("from the beginning") << 0.0;
    QTest::newRow("from 1.5 s") << 1.5;
}

void DeezerEngineTest::playsThePreview()
{
    QFETCH(double, start);
    QTemporaryDir dir;
    const QUrl preview = writeToneWav(dir.filePath(QStringLiteral("p.wav")), 4, 600);
    QStringList asked;
    DeezerEngine engine([&](QString id) -> QCoro::Task<QUrl> {
        asked.append(id);
        co_return QUrl(preview);
    });
    QVERIFY(!playbackFailure(engine.play(QStringLiteral("3135556"), {QStringLiteral("x"), QStringLiteral("y")}, start)));
    QCOMPARE(asked, QStringList{"3135556"});
    QCOMPARE(engine.mediaPlayer().source(), preview);
    QCOMPARE(QCoro::waitFor(engine.isPlaying()), std::optional<bool>(true));
    QTRY_VERIFY(engine.mediaPlayer().position() > 0);
    const auto position = QCoro::waitFor(engine.position());
    QVERIFY(position && *position >= start && *position < start + 2);
    QCoro::waitFor(engine.pause());
    QCOMPARE(QCoro::waitFor(engine.isPlaying()), std::optional<bool>(false));
}

void DeezerEngineTest::volumeIsKeptAsGiven()
{
    DeezerEngine engine([](QString) -> QCoro::Task<QUrl> { co_return QUrl(); });
    QCOMPARE(engine.volume(), 0.7f);
    QCoro::waitFor(engine.setVolume(1.4));
    QCOMPARE(engine.volume(), 1.4f);
}

void DeezerEngineTest::idleEngine()
{
    DeezerEngine engine([](QString) -> QCoro::Task<QUrl> { co_return QUrl(); });
    QVERIFY(!QCoro::waitFor(engine.isPlaying()));
    QVERIFY(!QCoro::waitFor(engine.position()));
    QVERIFY(!engine.currentID());
    QCoro::waitFor(engine.prepare({QStringLiteral("a"), QStringLiteral("b")}));
    QCoro::waitFor(engine.resume());
    QCoro::waitFor(engine.pause());
    QCoro::waitFor(engine.seek(3));
    QVERIFY(!engine.currentID());
}

QTEST_MAIN(DeezerEngineTest)
#include "tst_DeezerEngine.moc"
