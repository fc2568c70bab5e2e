// The signals that ask a program to end, as Orbel and the widget's host route them: the first one
// goes through the event loop's quit (status 0), and a second one ends a program whose event loop
// is stuck at once, as it would without the routing.
//
// The program under test is this one, started again as a child ("--child live|stuck"): a
// QCoreApplication with the routing connected to quit, which prints "ready" once its loop runs.

#include "common/SignalMask.h"

#include "process/QuitSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int runChild(int argc, char *argv[], bool stuck)
{
    QCoreApplication app(argc, argv);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, &app, [stuck] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        // A loop that never turns again within the test's patience (bounded, should the test
        // itself be gone).
        if (stuck)
            QThread::sleep(60);
    });
    return app.exec();
}

} // namespace

class QuitSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void signalsEndTheProgram_data();
    void signalsEndTheProgram();
};

void QuitSignalsTest::signalsEndTheProgram_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QList<int>>("signalsSent");
    QTest::addColumn<bool>("quitsCleanly");
    QTest::newRow("live, SIGTERM: its own quit") << "live" << QList<int>{SIGTERM} << true;
    QTest::newRow("live, SIGINT: its own quit") << "live" << QList<int>{SIGINT} << true;
    QTest::newRow("stuck, SIGTERM twice: ends at the second") << "stuck" << QList<int>{SIGTERM, SIGTERM} << false;
    QTest::newRow("stuck, SIGINT then SIGTERM: ends at the second") << "stuck" << QList<int>{SIGINT, SIGTERM} << false;
}

void QuitSignalsTest::signalsEndTheProgram()
{
    QFETCH(QString, child);
    QFETCH(QList<int>, signalsSent);
    QFETCH(bool, quitsCleanly);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), child});
    QVERIFY(program.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("ready\n") && program.state() == QProcess::Running) {
        program.waitForReadyRead(1000);
        out += program.readAllStandardOutput();
    }
    QVERIFY2(out.contains("ready\n"), out.constData());
    const pid_t pid = pid_t(program.processId());

    for (qsizetype i = 0; i < signalsSent.size(); ++i) {
        if (i > 0) {
            // The first signal has been taken (two of one kind pending at once would make one),
            // and the stuck program is still there.
            QTRY_VERIFY_WITH_TIMEOUT(!inMask(signalMask(pid, "SigCgt"), signalsSent.at(i))
                                         || program.state() != QProcess::Running,
                                     15000);
            QCOMPARE(program.state(), QProcess::Running);
        }
        QCOMPARE(::kill(pid, signalsSent.at(i)), 0);
    }
    const bool ended = program.waitForFinished(15000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    QVERIFY2(ended, "the program did not end");
    if (quitsCleanly) {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    } else {
        // Ended by the signal itself, as a program without the routing would be.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), signalsSent.last());
    }
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, std::strcmp(argv[2], "stuck") == 0);
    QCoreApplication app(argc, argv);
    QuitSignalsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QuitSignals.moc"
