// The Deezer engine: the preview lookup's failure, the media player it
// drives, and its volume.

#include "core/API.h"
#include "core/Translation.h"
#include "playback/DeezerEngine.h"

#include <QCoro/QCoroTask>
#include <QDataStream>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>

namespace {
QUrl writeWav(const QString &path, double seconds)
{
    const int rate = 8000;
    const int samples = int(rate * seconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16((i % 40) < 20 ? 600 : -600);
    return QUrl::fromLocalFile(path);
}

std::optional<PlaybackError> run(QCoro::Task<> task)
{
    auto wrapped = [](QCoro::Task<> inner) -> QCoro::Task<std::optional<PlaybackError>> {
        try {
            co_await std::move(inner);
        } catch (const PlaybackError &error) {
            co_return error;
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(wrapped(std::move(task)));
}
} // namespace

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
    const auto error = run(engine.play(QStringLiteral("1"), {}, 0));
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
    const QUrl preview = writeWav(dir.filePath(QStringLiteral("p.wav")), 4);
    QStringList asked;
    DeezerEngine engine([&](QString id) -> QCoro::Task<QUrl> {
        asked.append(id);
        co_return QUrl(preview);
    });
    QVERIFY(!run(engine.play(QStringLiteral("3135556"), {QStringLiteral("x"), QStringLiteral("y")}, start)));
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
