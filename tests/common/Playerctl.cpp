/*
 * Starts playerctl as a child process and polls its state in 10 ms turns of the event loop, then
 * hands back its standard output.
 */
#include "common/Playerctl.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

QString playerctl(const QStringList &arguments, const QString &busAddress)
{
    QProcess process;
    if (!busAddress.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=orbel")} + arguments);
    QElapsedTimer timer;
    timer.start();
    // A failed start ends the loop at once with empty output; after ten seconds, whatever was
    // printed so far is returned.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 10000)
        QTest::qWait(10);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
