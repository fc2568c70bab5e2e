#include "AppHarness.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

namespace {
// The position in the list is the offset from the base port: "backend" is 47800, "spotify" 47802,
// "applemusic" 47805. The order must therefore match the server's. A name not in the list gives
// index -1 and so 47799.
int portOf(const QString &service)
{
    static const QStringList order{"backend", "hosted", "spotify", "deezer", "lyrics", "applemusic"};
    return FixedStandin::basePort + int(order.indexOf(service));
}
} // namespace

FixedStandin::FixedStandin()
{
    m_process.setProgram(QStringLiteral(ORBEL_STANDIN_BIN));
    m_process.setArguments({QStringLiteral("--base-port"), QString::number(basePort)});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return;
    // A started process may not be listening yet, so this polls the highest port until it accepts,
    // the process ends or 15 seconds pass. In the last two cases m_running stays false, which is
    // how a caller learns of the failure.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(portOf(QStringLiteral("applemusic"))));
        if (probe.waitForConnected(200)) {
            m_running = true;
            return;
        }
        // A refused connection comes back at once, so without this pause the loop would spin.
        QThread::msleep(20);
    }
}

FixedStandin::~FixedStandin()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the process to end first and kills it after 5 seconds. The last wait lets QProcess
    // collect a killed process before it is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

// Sends one request and waits for the whole answer. Returns the HTTP status, or 0 when the
// connection fails or no status line can be read.
int FixedStandin::control(const QString &service, const QByteArray &method, const QByteArray &target,
                          const QJsonObject &body) const
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(portOf(service)));
    if (!socket.waitForConnected(5000))
        return 0;
    const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    // With "Connection: close" the server marks the end of its answer by hanging up, so the read
    // loop below needs no length.
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!payload.isEmpty())
        request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + QByteArray::number(payload.size()) + "\r\n\r\n" + payload;
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // Data that came in together with the disconnect is still in the socket's buffer after the
    // loop has ended.
    answer += socket.readAll();
    // "HTTP/1.1 204 No Content" splits into words of which the second gives 204. An empty answer
    // has no second word and gives 0.
    const QList<QByteArray> status = answer.left(answer.indexOf('\r')).split(' ');
    return status.size() > 1 ? status[1].toInt() : 0;
}

void FixedStandin::fault(const QString &service, const QByteArray &method, const QByteArray &path, int status,
                         int delayMs, int times) const
{
    control(service, "POST", "/__standin/faults",
            QJsonObject{{"method", QString::fromLatin1(method)}, {"path", QString::fromUtf8(path)},
                        {"status", status}, {"body", QString()}, {"delayMs", delayMs}, {"times", times}});
}

void FixedStandin::clearFaults() const
{
    // Each service is asked on its own port. The names have to be ones portOf() knows.
    for (const char *service : {"backend", "hosted", "spotify", "deezer", "lyrics", "applemusic"})
        control(QString::fromLatin1(service), "DELETE", "/__standin/faults");
}

AppRun::AppRun(const QJsonObject &settings, const QStringList &extraEnvironment)
{
    QDir root(m_dir.path());
    for (const char *sub : {"home", "config/Orbel", "data", "cache", "runtime"})
        root.mkpath(QString::fromLatin1(sub));
    // The XDG specification requires the runtime directory to be accessible to its owner alone.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!settings.isEmpty()) {
        // Lies under the XDG_CONFIG_HOME set below. The file is closed at the end of this block,
        // so its content is written out before the process starts.
        QFile file(root.filePath(QStringLiteral("config/Orbel/defaults.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(settings).toJson());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("ORBEL_AUTOMATION"), QStringLiteral("1"));
    env.remove(QStringLiteral("ORBEL_ISOLATED_INNER"));
    // Dropped so that the child does not inherit the address of the desktop's own session bus.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // Applied last, so a test can override any variable set above. The split is at the first '=',
    // so "A=b=c" sets A to "b=c".
    for (const QString &entry : extraEnvironment) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QStringLiteral(ORBEL_SOURCE_DIR "/tests/app/isolated-session.sh"));
    // The application is an argument of the script, so m_process is the script: its pipes and exit
    // state are what the other methods see.
    m_process.setArguments({QStringLiteral(ORBEL_APP_BIN)});
    m_process.start();
    m_started = m_process.waitForStarted(10000);
}

AppRun::~AppRun()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The gentlest way comes first: the quit command, then terminate after 5 seconds, then kill
    // after 3 more.
    send("quit");
    if (!m_process.waitForFinished(5000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

// m_read moves past each line looked at, matching or not, so a later call does not see it again.
// After "view splash", "first-frame", "view main", waiting for "first-frame" uses up the first
// two; "view main" can still be found, "view splash" cannot.
QByteArray AppRun::waitFor(const QByteArray &prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        while (m_read < m_lines.size()) {
            const QByteArray line = m_lines[m_read++];
            if (line.startsWith(prefix))
                return line;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return {};
        // Waits in slices of 1 to 100 ms, so that the end of the process is noticed long before a
        // distant deadline.
        m_process.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(100, deadline.remainingTime()))));
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        // Output arrives in arbitrary pieces. An unfinished line stays in m_buffer until its
        // newline comes: "view ma" and "in\n" become one line.
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines.append(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }
}

// Goes through all collected lines whatever m_read says, so views that waitFor() passed over are
// included. "view main" gives "main".
QList<QByteArray> AppRun::views() const
{
    QList<QByteArray> views;
    for (const QByteArray &line : m_lines) {
        if (line.startsWith("view "))
            views.append(line.mid(5));
    }
    return views;
}

void AppRun::send(const QByteArray &command)
{
    // The newline ends the command. The wait pushes it into the pipe, which would otherwise need
    // an event loop.
    m_process.write(command + '\n');
    m_process.waitForBytesWritten(2000);
}

QByteArray AppRun::stderrText()
{
    // Reading empties the buffer, so a second call returns just what has arrived since the first.
    return m_process.readAllStandardError();
}
