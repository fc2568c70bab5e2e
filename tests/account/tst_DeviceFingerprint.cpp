/*
 * Feeds small machine id files to the fingerprint code and checks what comes back. A usable id
 * must give a stable UUID-shaped value and leave the settings untouched, while an unusable one
 * must give nothing. When the file is missing, a value is created once, kept in the settings and
 * sent from then on. The tests share one temporary folder and the process-wide settings, so the
 * stored value is cleared before each of them.
 */
#include "account/Fingerprint/DeviceFingerprint.h"
#include "core/Defaults.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The fingerprint sent at sign-in: a keyed hash of the machine id when there is one, else the
// value kept under "deviceId".
class DeviceFingerprintTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void machineIdGivesKeyedUuid_data();
    void machineIdGivesKeyedUuid();
    void unusableMachineId_data();
    void unusableMachineId();
    void fallbackIsStoredAndReused();
    void machineIdLeavesDeviceIdAlone();

private:
    QString writeFile(const QByteArray &content);
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString DeviceFingerprintTest::writeFile(const QByteArray &content)
{
    // The counter gives each call its own file, so a test can hold two ids at once, and equal
    // content under two names shows that the path plays no part in the result.
    const QString path = m_dir.filePath(QStringLiteral("machine-id-%1").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test machine id");
    file.write(content);
    return path;
}

void DeviceFingerprintTest::init()
{
    // The settings outlive a test function: the "kept-id" stored by the fallback test would
    // otherwise still be there when the last test checks that nothing was stored.
    Defaults::standard().remove(QStringLiteral("deviceId"));
}

void DeviceFingerprintTest::machineIdGivesKeyedUuid_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("with line feed") << QByteArray("4f3c2a1b9e8d7c6b5a4f3e2d1c0b9a88\n");
    QTest::newRow("without line feed") << QByteArray("4f3c2a1b9e8d7c6b5a4f3e2d1c0b9a88");
}

void DeviceFingerprintTest::machineIdGivesKeyedUuid()
{
    QFETCH(QByteArray, content);
    const auto fingerprint = DeviceFingerprint::machineFingerprint(writeFile(content));
    QVERIFY(fingerprint);
    // Upper-case digits only, with the version digit fixed to 4 and the variant digit one of 8, 9,
    // A or B, as in a random UUID.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QVERIFY2(uuid.match(*fingerprint).hasMatch(), qPrintable(*fingerprint));
    // The raw id never shows through.
    QVERIFY(!QString(*fingerprint).remove(QLatin1Char('-')).contains(QStringLiteral("4F3C2A1B"), Qt::CaseInsensitive));
    // Stable for the same machine, different for another one.
    QCOMPARE(DeviceFingerprint::machineFingerprint(writeFile(content)), fingerprint);
    // Only the first digit differs from the other id, 5 instead of 4.
    QVERIFY(DeviceFingerprint::machineFingerprint(writeFile("5f3c2a1b9e8d7c6b5a4f3e2d1c0b9a88\n")) != fingerprint);
}

void DeviceFingerprintTest::unusableMachineId_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not yet initialised") << QByteArray("uninitialized\n");
    // 31 digits, one short of the 32 of a machine id; the next row has the right length but a "z"
    // in it.
    QTest::newRow("too short") << QByteArray("4f3c2a1b9e8d7c6b5a4f3e2d1c0b9a8\n");
    QTest::newRow("not hexadecimal") << QByteArray("4f3c2a1b9e8d7c6b5a4f3e2d1c0b9z88\n");
    QTest::newRow("all zeros") << QByteArray("00000000000000000000000000000000\n");
}

void DeviceFingerprintTest::unusableMachineId()
{
    QFETCH(QByteArray, content);
    QVERIFY(!DeviceFingerprint::machineFingerprint(writeFile(content)));
}

void DeviceFingerprintTest::fallbackIsStoredAndReused()
{
    const QString missing = m_dir.filePath(QStringLiteral("absent"));
    const QString first = DeviceFingerprint::fromMachineIdFile(missing);
    // 32 hexadecimal digits and four hyphens.
    QCOMPARE(first.size(), 36);
    QCOMPARE(first, first.toUpper());
    QCOMPARE(Defaults::standard().value(QStringLiteral("deviceId")).toString(), first);
    QCOMPARE(DeviceFingerprint::fromMachineIdFile(missing), first);

    // A value stored earlier is sent as it is.
    Defaults::standard().setValue(QStringLiteral("deviceId"), QStringLiteral("kept-id"));
    // This value is not shaped like a UUID, so getting it back shows that a stored value is not
    // checked or remade.
    QCOMPARE(DeviceFingerprint::fromMachineIdFile(missing), QStringLiteral("kept-id"));
    QCOMPARE(Defaults::standard().value(QStringLiteral("deviceId")).toString(), QStringLiteral("kept-id"));
}

void DeviceFingerprintTest::machineIdLeavesDeviceIdAlone()
{
    const QString fingerprint =
        DeviceFingerprint::fromMachineIdFile(writeFile("4f3c2a1b9e8d7c6b5a4f3e2d1c0b9a88\n"));
    QCOMPARE(fingerprint.size(), 36);
    QVERIFY(!Defaults::standard().contains(QStringLiteral("deviceId")));
}

QTEST_GUILESS_MAIN(DeviceFingerprintTest)
#include "tst_DeviceFingerprint.moc"
