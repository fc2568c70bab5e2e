/*
 * Tests how UrlForwarder claims a bus name, hands callback URLs to that name's owner and filters
 * what it accepts. The program plays two parts: main() normally runs the test class, but started
 * with --second-launch it acts as a later launch and reports the outcome in its exit code. Where
 * delivery is tested, a `first` forwarder claims the name, a second connection or process sends to
 * it, and a spy watches its urlReceived signal. A reachable session bus is needed.
 */
#include "account/UrlForwarder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The bus name these tests use, so that they never meet an Orbel running beside them.
static QString testName(qint64 pid = QCoreApplication::applicationPid())
{
    // Process 4242 gets the service name followed by ".test4242". An element of a D-Bus name must
    // not begin with a digit, so the number needs the word in front of it.
    return UrlForwarder::serviceName + QStringLiteral(".test%1").arg(pid);
}

// One running Orbel receives the callback URLs of every later launch over the session bus.
class UrlForwarderTest : public QObject
{
    Q_OBJECT
private slots:
    void callbackUrls_data();
    void callbackUrls();
    void secondInstanceCannotClaim();
    void forwardsBetweenConnections();
    void forwardsFromAnotherProcess();
    void dropsOtherSchemes();
    void forwardWithoutInstanceFails();
};

void UrlForwarderTest::callbackUrls_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("program name only") << QStringList{"Orbel"} << QStringList{};
    QTest::newRow("callback") << QStringList{"Orbel", "pova://linked?nonce=a"}
                              << QStringList{"pova://linked?nonce=a"};
    // QUrl lower-cases the scheme when it parses, so the expected text is in lower case although
    // the argument is not.
    QTest::newRow("scheme case") << QStringList{"Orbel", "POVA://linked"} << QStringList{"pova://linked"};
    QTest::newRow("other schemes and options left out")
        << QStringList{"Orbel", "--verbose", "https://example.org", "pova://linked"}
        << QStringList{"pova://linked"};
    // The first argument is how the program was called, so a match there must not count.
    QTest::newRow("program name is never taken") << QStringList{"pova://linked"} << QStringList{};
}

void UrlForwarderTest::callbackUrls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const QUrl &url : UrlForwarder::callbackUrls(arguments))
        got << url.toString();
    QCOMPARE(got, expected);
}

void UrlForwarderTest::secondInstanceCannotClaim()
{
    UrlForwarder first(QDBusConnection::sessionBus(), testName());
    QVERIFY(first.claim());
    // A named connection is a separate peer on the bus, so it can stand in for another instance
    // inside this one process.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second-claim"));
    {
        // The inner block destroys this forwarder before its connection is closed by name.
        UrlForwarder second(other, testName());
        QVERIFY(!second.claim());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("second-claim"));
}

void UrlForwarderTest::forwardsBetweenConnections()
{
    UrlForwarder first(QDBusConnection::sessionBus(), testName());
    QVERIFY(first.claim());
    QSignalSpy received(&first, &UrlForwarder::urlReceived);
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second-forward"));
    {
        UrlForwarder second(other, testName());
        QVERIFY(!second.claim());
        QVERIFY(second.forward(QUrl(QStringLiteral("pova://linked?nonce=n%20a&status=connected"))));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("second-forward"));
    QTRY_COMPARE(received.size(), 1);
    const QUrl url = received.at(0).at(0).toUrl();
    QCOMPARE(url.host(), QStringLiteral("linked"));
    // Under FullyDecoded, "n%20a" reads "n a". Had the escape been doubled on the way, "%20" would
    // still show here.
    QCOMPARE(url.query(QUrl::FullyDecoded), QStringLiteral("nonce=n a&status=connected"));
}

void UrlForwarderTest::forwardsFromAnotherProcess()
{
    UrlForwarder first(QDBusConnection::sessionBus(), testName());
    QVERIFY(first.claim());
    QSignalSpy received(&first, &UrlForwarder::urlReceived);
    QProcess second;
    // Starts this same test binary, which main() routes to secondLaunch(). The bus name goes along
    // as an argument because the child's own process id would give a different one.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--second-launch"), testName(), QStringLiteral("pova://linked?nonce=abc&status=connected")});
    // The second launch only returns once this process has taken the URL, so the event loop has
    // to run while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    // 1 means forwarding failed, 2 that the child could claim the name itself, 3 that its
    // arguments held no callback URL.
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toUrl(), QUrl(QStringLiteral("pova://linked?nonce=abc&status=connected")));
}

void UrlForwarderTest::dropsOtherSchemes()
{
    UrlForwarder first(QDBusConnection::sessionBus(), testName());
    QVERIFY(first.claim());
    QSignalSpy received(&first, &UrlForwarder::urlReceived);
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second-scheme"));
    // Builds the call by hand instead of using forward(), so that the receiving end's own check of
    // the scheme is what gets tested.
    QDBusMessage call = QDBusMessage::createMethodCall(testName(), UrlForwarder::objectPath,
                                                       UrlForwarder::interfaceName, QStringLiteral("Open"));
    call << QStringLiteral("file:///etc/passwd");
    QDBusPendingCall pending = other.asyncCall(call);
    // The receiver lives in this thread, so the event loop has to turn before the call can be
    // answered. An error reply counts as finished too.
    QTRY_VERIFY(pending.isFinished());
    QDBusConnection::disconnectFromBus(QStringLiteral("second-scheme"));
    QVERIFY(!received.wait(200));
}

void UrlForwarderTest::forwardWithoutInstanceFails()
{
    UrlForwarder lone(QDBusConnection::sessionBus(), testName());
    // `lone` never claims the name, so nobody is there to take the URL and forward() has to report
    // failure.
    QVERIFY(!lone.forward(QUrl(QStringLiteral("pova://linked")), 2000));
}

// Run as the second launch: hand the URL over and exit 0 when the first instance took it.
static int secondLaunch(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // argv: program, "--second-launch", the bus name, the URL
    UrlForwarder forwarder(QDBusConnection::sessionBus(), app.arguments().value(2));
    if (forwarder.claim())
        return 2; // nobody was running
    // The full argument list can be passed: the program name is skipped, and the option and the
    // bus name do not carry the callback scheme.
    const QList<QUrl> urls = UrlForwarder::callbackUrls(app.arguments());
    if (urls.isEmpty())
        return 3;
    for (const QUrl &url : urls) {
        if (!forwarder.forward(url))
            return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Decided on the raw arguments before an application object exists, because secondLaunch()
    // creates its own and a process may hold only one at a time. QTest would also reject
    // --second-launch as an unknown option.
    if (argc > 1 && qstrcmp(argv[1], "--second-launch") == 0)
        return secondLaunch(argc, argv);
    QCoreApplication app(argc, argv);
    UrlForwarderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UrlForwarder.moc"
