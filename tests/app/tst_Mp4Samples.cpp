// The splash clips' sample tables as the MP4 reader finds them, and damaged files refused with a
// reason rather than read past their end.

#include "app/Mp4Samples.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// Checks the MP4 sample reader against clips compiled in as Qt resources. Both clips must give the
// same codec, size, sample count and length, with samples that tile the media data. The refusal
// rows cut a good clip short or overwrite one field of it, and each expects its own reason in the
// error. A resource that can't be opened comes back as empty bytes.
QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The splash with the 32-bit value `skip` bytes past the end of the first `box` name replaced.
QByteArray patched(const char *box, int skip, quint32 value)
{
    QByteArray file = resource(QStringLiteral(":/videos/orbel-splash.mp4"));
    const qsizetype at = file.indexOf(box);
    // Without the box the result is empty, which the reader refuses as "no movie header", so a row
    // expecting another reason fails.
    if (at < 0)
        return {};
    // The 4 skips the box name; a skip of 8 then also passes the version and flags and one more
    // 32-bit field.
    qToBigEndian(value, file.data() + at + 4 + skip);
    return file;
}

} // namespace

class Mp4SamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheSplashes_data();
    void readsTheSplashes();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
};

void Mp4SamplesTest::readsTheSplashes_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("light") << ":/videos/orbel-splash.mp4";
    QTest::newRow("dark") << ":/videos/orbel-splash-dark.mp4";
}

void Mp4SamplesTest::readsTheSplashes()
{
    QFETCH(QString, path);
    const QByteArray file = resource(path);
    QVERIFY(!file.isEmpty());
    QString error;
    const std::optional<Mp4Samples> track = Mp4Samples::read(file, &error);
    QVERIFY2(track, qPrintable(error));
    QCOMPARE(track->codec, QByteArray("vp09"));
    QCOMPARE(track->size, QSize(420, 530));
    QCOMPARE(track->samples.size(), 48);
    const Mp4Samples::Sample &last = track->samples.constLast();
    QCOMPARE(track->milliseconds(last.start + last.duration), 1600);
    // The samples follow one another in the media data, which holds nothing else.
    qint64 total = 0;
    for (qsizetype i = 0; i < track->samples.size(); ++i) {
        const Mp4Samples::Sample &sample = track->samples.at(i);
        QVERIFY(sample.size > 0);
        if (i > 0)
            QCOMPARE(sample.offset, track->samples.at(i - 1).offset + track->samples.at(i - 1).size);
        total += sample.size;
    }
    // A box's size field counts its own 8-byte header and sits 8 bytes before the first sample:
    // samples totalling 1000 bytes need 1008 there.
    QCOMPARE(total + 8, qint64(qFromBigEndian<quint32>(file.constData() + track->samples.first().offset - 8)));
}

void Mp4SamplesTest::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray splash = resource(QStringLiteral(":/videos/orbel-splash.mp4"));
    QTest::newRow("empty") << QByteArray() << "no movie header";
    QTest::newRow("not an MP4") << QByteArray("ID3\x04 this is some other kind of file", 35) << "no movie header";
    QTest::newRow("cut in its movie header") << splash.left(500) << "no movie header";
    // The movie header comes before the media data, so the tables survive this cut and only the
    // samples at the end point past it.
    QTest::newRow("cut in its media data") << splash.left(splash.size() - 100) << "lies outside the file";
    // So near the 32-bit limit that adding a sample size of 16 or more would wrap in 32-bit
    // arithmetic.
    QTest::newRow("a chunk past the end") << patched("stco", 8, 0xFFFFFFF0) << "lies outside the file";
    QTest::newRow("more samples than its table holds") << patched("stsz", 8, 0x00FFFFFF) << "sample sizes are damaged";
    QTest::newRow("fewer sample times than samples") << patched("stts", 8, 10) << "sample times are damaged";
    // A skip of -4 lands on the name itself; the value is read as big-endian so that writing it
    // back gives the bytes "soun".
    QTest::newRow("no video track") << patched("vide", -4, qFromBigEndian<quint32>("soun")) << "no video track";
}

void Mp4SamplesTest::damagedFilesAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!Mp4Samples::read(file, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

QTEST_GUILESS_MAIN(Mp4SamplesTest)
#include "tst_Mp4Samples.moc"
