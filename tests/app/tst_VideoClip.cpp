// The clip item plays its file to the end at the file's pace, or ends at once, saying why, when the
// file cannot be played; a clip given another source forgets the first.

#include "app/VideoClip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class VideoClipTest : public QObject
{
    Q_OBJECT

private slots:
    void playsToItsEnd_data();
    void playsToItsEnd();
    void anotherSourceForgetsTheFirst();

private:
    // Damaged copies of the splash.
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

QString VideoClipTest::write(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

void VideoClipTest::playsToItsEnd_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<QString>("warning");
    QFile splash(QStringLiteral(":/videos/orbel-splash.mp4"));
    QVERIFY(splash.open(QIODevice::ReadOnly));
    const QByteArray bytes = splash.readAll();
    const QString cut = write(QStringLiteral("cut.mp4"), bytes.left(bytes.size() / 2));
    const QString avc = write(QStringLiteral("avc.mp4"), QByteArray(bytes).replace("vp09", "avc1"));
    QVERIFY(!cut.isEmpty() && !avc.isEmpty());
    QTest::newRow("a resource") << ":/videos/orbel-splash.mp4" << true << QString();
    QTest::newRow("a resource's address") << "qrc:/videos/orbel-splash-dark.mp4" << true << QString();
    QTest::newRow("no such file") << "/nonexistent/splash.mp4" << false << "could not be played: No such file";
    QTest::newRow("a file cut short") << QUrl::fromLocalFile(cut).toString() << false << "lies outside the file";
    QTest::newRow("not VP9") << avc << false << "its video is avc1, not VP9";
}

void VideoClipTest::playsToItsEnd()
{
    QFETCH(QString, source);
    QFETCH(bool, plays);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    VideoClip clip;
    QSignalSpy ended(&clip, &VideoClip::ended);
    QElapsedTimer clock;
    clock.start();
    clip.setSource(source);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, (plays ? 15000 : 10000));
    QCOMPARE(clip.hasFrame(), plays);
    // 48 frames at 30 a second: the last one leaves after 1.6 s, not before.
    if (plays)
        QVERIFY2(clock.elapsed() >= 1550, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(50);
    QCOMPARE(ended.count(), 1);
}

void VideoClipTest::anotherSourceForgetsTheFirst()
{
    VideoClip clip;
    QSignalSpy ended(&clip, &VideoClip::ended);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be played")));
    clip.setSource(QStringLiteral(":/videos/orbel-splash.mp4"));
    QTRY_VERIFY(clip.hasFrame());
    clip.setSource(QStringLiteral("/nonexistent/other.mp4"));
    // The second ends at once; the first, cut off, never ends.
    QCOMPARE(ended.count(), 1);
    QTest::qWait(2000);
    QCOMPARE(ended.count(), 1);
}

QTEST_MAIN(VideoClipTest)
#include "tst_VideoClip.moc"
