// Build configuration values: read once, and a broken configuration stops the application with
// a message that says what to fix. The stops are checked in a child run of this same executable.
#include "core/Config.h"
#include "core/Defaults.h"
#include "core/Translation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// A complete dictionary that the tests copy and alter one or two keys at a time, so a different
// result comes from that change. The trailing slash of the API address matters: values() expects
// it to be kept.
const QHash<QString, QString> good{
    {"OrbelAPIURL", "http://127.0.0.1:47800/"},
    {"OrbelSupabaseURL", "http://127.0.0.1:47801"},
    {"OrbelSupabaseKey", "public-anon-key"},
    {"OrbelWebsiteURL", "https://orbel.example.org"},
    {"OrbelLyricsURL", "http://127.0.0.1:47804"},
};

// Environment variables that carry the case to the child: the dictionary as JSON, and the name of
// the value to read. The first one being set is also what marks a run as a child.
const char *childDictionary = "ORBEL_CONFIG_TEST_DICTIONARY";
const char *childRead = "ORBEL_CONFIG_TEST_READ";

// Turns the short names of the data rows into calls of the real accessors, so the child goes
// through the same checks as the application. Any other name is looked up as a raw dictionary key.
QString readValue(const QString &which)
{
    if (which == "apiURL")
        return Config::apiURL().toString();
    if (which == "supabaseURL")
        return Config::supabaseURL().toString();
    if (which == "supabaseKey")
        return Config::supabaseKey();
    if (which == "website")
        return Config::website().toString();
    if (which == "lyrics")
        return Config::serviceURL("OrbelLyricsURL").toString();
    return Config::info(which);
}

} // namespace

// Tests that expect a value install a dictionary in this process and read it back. A stop would
// end the whole run, so brokenConfigurationStops starts the executable again with childReadsConfig
// as the only test and judges it by exit state and output. The dictionary is shared by the
// process, so each test installs its own before reading.
class ConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void values();
    void blanksAndSchemelessURLsAreAccepted();
    void sitePagesFollowTheLanguage_data();
    void sitePagesFollowTheLanguage();
    void concurrentFirstReadsAgree();
    void brokenConfigurationStops_data();
    void brokenConfigurationStops();
    void childReadsConfig();

private:
    // Deleted with the test object, so the directory lasts as long as the environment variable
    // that points to it is needed.
    QTemporaryDir m_config;
};

void ConfigTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before the first test, so that settings looked up through this variable land in the
    // temporary directory. The child runs initTestCase too and gets a directory of its own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void ConfigTest::values()
{
    Config::setDictionaryForTesting(good);
    QCOMPARE(Config::apiURL(), QUrl("http://127.0.0.1:47800/"));
    QCOMPARE(Config::supabaseURL(), QUrl("http://127.0.0.1:47801"));
    QCOMPARE(Config::supabaseKey(), "public-anon-key");
    QCOMPARE(Config::website(), QUrl("https://orbel.example.org"));
    QCOMPARE(Config::serviceURL("OrbelLyricsURL"), QUrl("http://127.0.0.1:47804"));
    QVERIFY(!Config::version().isEmpty());   // the build's own, kept when a test dictionary lacks it

    // A new dictionary forgets what was read before.
    QHash<QString, QString> other = good;
    other["OrbelAPIURL"] = "https://api.example.org";
    other["CFBundleShortVersionString"] = "9.9";
    Config::setDictionaryForTesting(other);
    QCOMPARE(Config::apiURL(), QUrl("https://api.example.org"));
    QCOMPARE(Config::version(), "9.9");
}

void ConfigTest::blanksAndSchemelessURLsAreAccepted()
{
    QHash<QString, QString> odd = good;
    // Only an empty value counts as missing: three spaces are returned as they are, while "" stops
    // the application in brokenConfigurationStops.
    odd["OrbelSupabaseKey"] = "   ";
    // QUrl accepts text without a scheme as a relative address, so the whole string becomes the
    // path and the scheme is empty.
    odd["OrbelSupabaseURL"] = "project.example.co/rest";
    Config::setDictionaryForTesting(odd);
    QCOMPARE(Config::supabaseKey(), "   ");
    QCOMPARE(Config::supabaseURL().scheme(), "");
    QCOMPARE(Config::supabaseURL().toString(), "project.example.co/rest");
}

void ConfigTest::sitePagesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("url");
    // A saved language wins over the system's list: "fr" gives the page at the root although the
    // system prefers en-US. English pages live under /en.
    QTest::newRow("French") << "https://orbel.example.org" << "fr" << QStringList{"en-US"} << "privacy" << "https://orbel.example.org/privacy";
    QTest::newRow("English") << "https://orbel.example.org" << "en" << QStringList{"fr-FR"} << "privacy" << "https://orbel.example.org/en/privacy";
    // With "system" the preferred list decides, and the region plays no part: en-GB leads to
    // /en/legal.
    QTest::newRow("system in English") << "https://orbel.example.org" << "system" << QStringList{"en-GB"} << "legal" << "https://orbel.example.org/en/legal";
    QTest::newRow("system in French") << "https://orbel.example.org" << "system" << QStringList{"fr-CA"} << "terms" << "https://orbel.example.org/terms";
    // The slash that ends the address must not be doubled, and an empty preferred list doesn't
    // matter when a language is saved.
    QTest::newRow("site with a trailing slash") << "https://orbel.example.org/" << "en" << QStringList{} << "legal" << "https://orbel.example.org/en/legal";
}

void ConfigTest::sitePagesFollowTheLanguage()
{
    QFETCH(QString, website);
    QFETCH(QString, language);
    QFETCH(QStringList, preferred);
    QFETCH(QString, page);
    QFETCH(QString, url);
    QHash<QString, QString> dictionary = good;
    dictionary["OrbelWebsiteURL"] = website;
    Config::setDictionaryForTesting(dictionary);
    setPreferredLanguagesForTesting(preferred);
    Defaults::standard().setValue("language", language);
    QCOMPARE(Config::site(page).toString(), url);
    // Undoes both settings, which later rows and tests in this process would otherwise inherit.
    setPreferredLanguagesForTesting(std::nullopt);
    Defaults::standard().remove("language");
}

void ConfigTest::concurrentFirstReadsAgree()
{
    // Installing a dictionary forgets earlier reads, so the threads below meet a value that hasn't
    // been read yet.
    Config::setDictionaryForTesting(good);
    QList<QThread *> threads;
    // Sized before the threads start, so each one writes to its own existing slot and the list
    // never grows under them.
    QList<QUrl> seen(8);
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop goes on changing it; the list is
        // captured by reference and must outlive the threads.
        threads.append(QThread::create([&seen, i] { seen[i] = Config::apiURL(); }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Waiting comes before delete, since destroying a running QThread aborts the program. It
        // also ensures the slots are filled before they are compared.
        QVERIFY(thread->wait(10000));
        delete thread;
    }
    for (const QUrl &url : seen)
        QCOMPARE(url, QUrl("http://127.0.0.1:47800/"));
}

void ConfigTest::brokenConfigurationStops_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");   // "<none>": the key is absent
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("message");

    // Shared by the absent and the empty cases, which must read the same; the rows put the key's
    // name in front.
    const QString missing = " is missing: copy Config.example.xcconfig to Config.xcconfig and fill it in.";
    QTest::newRow("no API URL") << "OrbelAPIURL" << "<none>" << "apiURL" << "OrbelAPIURL" + missing;
    QTest::newRow("empty API URL") << "OrbelAPIURL" << "" << "apiURL" << "OrbelAPIURL" + missing;
    // The space in the host makes the address invalid, which needs a different message from a
    // missing value. The unclosed bracket in the Supabase row does the same.
    QTest::newRow("API URL is no URL") << "OrbelAPIURL" << "http://exa mple.org" << "apiURL" << "OrbelAPIURL isn't a URL.";
    QTest::newRow("no Supabase URL") << "OrbelSupabaseURL" << "<none>" << "supabaseURL" << "OrbelSupabaseURL" + missing;
    QTest::newRow("Supabase URL is no URL") << "OrbelSupabaseURL" << "http://[::1" << "supabaseURL" << "OrbelSupabaseURL isn't a URL.";
    QTest::newRow("empty Supabase key") << "OrbelSupabaseKey" << "" << "supabaseKey" << "OrbelSupabaseKey" + missing;
    QTest::newRow("no web site") << "OrbelWebsiteURL" << "<none>" << "website" << "OrbelWebsiteURL" + missing;
    QTest::newRow("no lyrics service") << "OrbelLyricsURL" << "<none>" << "lyrics" << "OrbelLyricsURL" + missing;
}

void ConfigTest::brokenConfigurationStops()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read);
    QFETCH(QString, message);

    QJsonObject dictionary;
    for (auto it = good.constBegin(); it != good.constEnd(); ++it)
        dictionary.insert(it.key(), it.value());
    // Absent and empty are separate cases: one removes the key, the other stores "" under it.
    if (value == "<none>")
        dictionary.remove(key);
    else
        dictionary.insert(key, value);

    QProcess child;
    // Starts from the current environment because setProcessEnvironment replaces the child's whole
    // environment, not just the added names.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childDictionary, QString::fromUtf8(QJsonDocument(dictionary).toJson(QJsonDocument::Compact)));
    environment.insert(childRead, read);
    // The stop is expected: no stack dump or core file from the test library.
    environment.insert("QTEST_DISABLE_STACK_DUMP", "1");
    environment.insert("QTEST_DISABLE_CORE_DUMP", "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"childReadsConfig"});
    // False when the child couldn't be started as well as when it runs past 30 seconds.
    QVERIFY(child.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // A crash or a non-zero exit code both count as a stop. A child that merely skipped its test
    // would exit with 0 and fail here.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    // The message must be the very first thing on standard error and end its line there, so text
    // added before or after it on that line fails the row.
    QVERIFY2(errors.startsWith(message + '\n'), qPrintable(errors));
    // The child prints this marker only after the read has returned, so finding it means the
    // broken value was let through.
    QVERIFY2(!output.contains("value read:"), qPrintable(output));
}

// Runs only as the child of brokenConfigurationStops: reads one value of the handed dictionary.
void ConfigTest::childReadsConfig()
{
    if (!qEnvironmentVariableIsSet(childDictionary))
        QSKIP("runs only as a child of brokenConfigurationStops");
    QHash<QString, QString> dictionary;
    const QJsonObject object = QJsonDocument::fromJson(qgetenv(childDictionary)).object();
    // An empty string stays an entry and a removed key stays absent, so the two cases are still
    // distinct after the trip through JSON.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        dictionary.insert(it.key(), it.value().toString());
    Config::setDictionaryForTesting(dictionary);
    // In the broken cases the process is expected to end inside this call, before the marker is
    // printed.
    const QString value = readValue(qEnvironmentVariable(childRead));
    std::printf("value read: %s\n", qPrintable(value));
}

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_Config.moc"
