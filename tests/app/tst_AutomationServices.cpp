// The services file a test hands to the application (ORBEL_AUTOMATION_SERVICES): read only when
// the automation channel is on, able to change the configuration's own keys and nothing else, and
// a file that cannot be used stops the start instead of leaving the app on the built addresses.
#include "app/Automation.h"
#include "core/Config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The compiled-in build configuration (generated from Config.xcconfig into OrbelLib).
const QHash<QString, QString> &orbelBuildConfigDictionary();

class AutomationServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void servicesFile_data();
    void servicesFile();

private:
    QTemporaryDir m_dir;
};

void AutomationServicesTest::init()
{
    Config::setDictionaryForTesting(orbelBuildConfigDictionary());
    qunsetenv("ORBEL_AUTOMATION");
    qunsetenv("ORBEL_AUTOMATION_SERVICES");
}

void AutomationServicesTest::cleanupTestCase()
{
    init();
}

void AutomationServicesTest::servicesFile_data()
{
    QTest::addColumn<bool>("automation");
    QTest::addColumn<QByteArray>("file");   // "-": no variable; "missing": names no file
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("apiURL");    // empty: the built one

    const QByteArray standin = R"({"OrbelAPIURL": "http://127.0.0.1:40123", "OrbelSupabaseKey": "k"})";
    QTest::newRow("normal run: the file is not read") << false << standin << true << QString();
    QTest::newRow("normal run: an unusable file is not read either") << false << QByteArray("[1") << true << QString();
    QTest::newRow("automation without a file") << true << QByteArray("-") << true << QString();
    QTest::newRow("automation with the test's services") << true << standin << true << "http://127.0.0.1:40123";
    QTest::newRow("the version is not the configuration's to change")
        << true << QByteArray(R"({"CFBundleShortVersionString": "9.9"})") << false << QString();
    QTest::newRow("values are text") << true << QByteArray(R"({"OrbelAPIURL": 40123})") << false << QString();
    QTest::newRow("not an object") << true << QByteArray(R"(["OrbelAPIURL"])") << false << QString();
    QTest::newRow("not JSON") << true << QByteArray("OrbelAPIURL = x") << false << QString();
    QTest::newRow("no such file") << true << QByteArray("missing") << false << QString();
}

void AutomationServicesTest::servicesFile()
{
    QFETCH(bool, automation);
    QFETCH(QByteArray, file);
    QFETCH(bool, started);
    QFETCH(QString, apiURL);

    if (automation)
        qputenv("ORBEL_AUTOMATION", "1");
    const QString path = m_dir.filePath(QStringLiteral("services-%1.json").arg(QTest::currentDataTag()));
    if (file != "-") {
        if (file != "missing") {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        qputenv("ORBEL_AUTOMATION_SERVICES", path.toUtf8());
    }

    QCOMPARE(Automation::useTestServices(), started);
    if (!started)
        return;
    const QString built = orbelBuildConfigDictionary().value(QStringLiteral("OrbelAPIURL"));
    QCOMPARE(Config::apiURL(), QUrl(apiURL.isEmpty() ? built : apiURL));
    QCOMPARE(Config::version(), orbelBuildConfigDictionary().value(QStringLiteral("CFBundleShortVersionString")));
    // The keys the file leaves out keep their built values.
    QCOMPARE(Config::supabaseURL(), QUrl(orbelBuildConfigDictionary().value(QStringLiteral("OrbelSupabaseURL"))));
}

QTEST_GUILESS_MAIN(AutomationServicesTest)
#include "tst_AutomationServices.moc"
