/*
 * Runs the real application in a private session and drives it by lines of text: commands go to
 * its standard input, answers and events come back on its standard output. waitFor() collects that
 * output and moves a read position forward, so a line is matched once and those it passes over are
 * gone for later waits, while views() and offlineCause() still search all the lines collected. A
 * command's answer should therefore be read before the next command is sent. Failures come back as
 * false, empty or -1, and the destructor ends the application and reports its QML errors.
 */
#include "common/AppHarness.h"
#include "common/BuildPaths.h"
#include "common/QmlErrors.h"
#include "common/Standin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>

// How long the app may take to answer a command: a loaded machine can hold it back for seconds, and
// an answer that came after its wait would be read as the next command's.
constexpr int answerMs = 15000;

namespace {

// "NAME=value" entries into `env`.
void insertEntries(QProcessEnvironment &env, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // Split at the first "=", so a value may contain others: "A=b=c" sets A to "b=c".
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }
}

} // namespace

AppRun::AppRun(const Standin &standin, const QJsonObject &settings, const QStringList &extraEnvironment)
{
    QDir root(m_dir.path());
    for (const char *sub : {"home", "config/Orbel", "data", "cache", "runtime"})
        root.mkpath(QString::fromLatin1(sub));
    QJsonObject services;
    const QHash<QString, QString> dictionary = standin.configDictionary();
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        // Only the application's own keys go into the services file.
        if (it.key().startsWith(QLatin1String("Orbel")))
            services.insert(it.key(), it.value());
    }
    QFile servicesFile(root.filePath(QStringLiteral("services.json")));
    if (servicesFile.open(QIODevice::WriteOnly))
        servicesFile.write(QJsonDocument(services).toJson());
    // Closed before the process starts, so the whole content is on disk when it is read.
    servicesFile.close();
    // A runtime folder has to be open to its owner alone, as the XDG rules ask.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Without settings no file is written, and the application starts as on a first launch.
    if (!settings.isEmpty()) {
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
    env.insert(QStringLiteral("ORBEL_AUTOMATION_SERVICES"), servicesFile.fileName());
    env.remove(QStringLiteral("ORBEL_ISOLATED_INNER"));
    // The bus address inherited from the developer's session must not leak into the private one.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("ORBEL_BUS_ADDRESS_FILE"), root.filePath(QStringLiteral("bus-address")));
    // Added last, so a test can override any variable set above.
    insertEntries(env, extraEnvironment);
    // Kept for launchAgain(), which starts a second process from the same folders.
    m_environment = env;
    m_process.setProcessEnvironment(env);
    m_process.setProgram(BuildPaths::sourceDir() + QStringLiteral("/tests/common/isolated-session.sh"));
    m_process.setArguments({BuildPaths::appProgram()});
    m_process.start();
    // A failed start is only remembered here; reaches() then answers false, and the destructor
    // does not report QML errors.
    m_started = m_process.waitForStarted(10000);
}

AppRun::~AppRun()
{
    // Asks first, then forces: "quit" has 5 s, terminate 3 s more, and kill comes last.
    if (m_process.state() != QProcess::NotRunning) {
        send("quit");
        if (!m_process.waitForFinished(5000)) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    const QList<QByteArray> shown = views();
    if (QTest::currentTestFailed() && !shown.isEmpty() && shown.last() == "offline")
        qWarning("the app ended on the offline view, for this cause: %s", offlineCause().constData());
    // A QML error of the app's files fails the test that ran the app, however the rest went.
    const QList<QByteArray> errors = qmlErrors();
    // Fails the test from a destructor, so the AppRun has to end within the test function it
    // belongs to.
    if (m_started && !errors.isEmpty())
        QTest::qFail(("the app logged QML errors:\n" + errors.join('\n')).constData(), __FILE__, __LINE__);
}

QByteArray AppRun::waitFor(const QByteArray &prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Lines already collected are searched before the deadline is looked at. A line that does
        // not match is passed for good: waiting for "click" over "view a", "clicked" drops the
        // first.
        while (m_read < m_lines.size()) {
            const QByteArray line = m_lines[m_read++];
            if (line.startsWith(prefix))
                return line;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return {};
        // Waits in slices of 1 to 100 ms, so that the end of the process is noticed well before a
        // long deadline.
        m_process.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(100, deadline.remainingTime()))));
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        // Output arrives in arbitrary pieces; an unfinished line stays in the buffer until its
        // newline comes.
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines.append(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }
}

bool AppRun::reaches(const QByteArray &view, int timeoutMs)
{
    // The view's name is matched as a prefix, like everything given to waitFor().
    if (m_started && !waitFor("view " + view, timeoutMs).isEmpty())
        return true;
    const QByteArray cause = offlineCause();
    qWarning("the app did not reach the view %s: it showed %s%s\n%s", view.constData(), views().join(' ').constData(),
             cause.isEmpty() ? "" : (" (offline: " + cause + ')').constData(), stderrText().constData());
    return false;
}

QByteArray AppRun::offlineCause() const
{
    QByteArray cause;
    for (const QByteArray &line : m_lines) {
        // The last cause reported wins; 14 is the length of "offline-cause ".
        if (line.startsWith("offline-cause "))
            cause = line.mid(14);
    }
    return cause;
}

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
    // The newline ends the command. Waiting for the write pushes it out even though no event loop
    // is running.
    m_process.write(command + '\n');
    m_process.waitForBytesWritten(2000);
}

bool AppRun::shows(const QByteArray &objectName)
{
    send("find " + objectName);
    // Waits for "find" rather than "find yes", so that a "no" is answered at once instead of after
    // the full timeout.
    return waitFor("find", answerMs) == "find yes";
}

QString AppRun::text(const QByteArray &objectName, bool *rich)
{
    send("text " + objectName);
    // "text plain <text>" or "text rich <text>"
    const QByteArray line = waitFor("text", answerMs);
    if (!line.startsWith("text "))
        return {};
    const QByteArray rest = line.mid(5);
    // "plain Hello world" splits at the first space, leaving the text's own spaces alone. `rich`
    // is set only when an answer came.
    const qsizetype space = rest.indexOf(' ');
    if (rich)
        *rich = rest.left(space) == "rich";
    return space < 0 ? QString() : QString::fromUtf8(rest.mid(space + 1));
}

// Asks `done` every 0.1 s until it answers true; false after `attempts` tries.
static bool pollUntil(int attempts, const std::function<bool()> &done)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Asked before the first pause, so a condition that already holds costs no wait.
        if (done())
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool AppRun::waitShown(const QByteArray &objectName)
{
    // 150 tries make 15 s of pauses, to which the time of each answer is added.
    return pollUntil(150, [&] { return shows(objectName); });
}

bool AppRun::waitValue(const QByteArray &objectName, const QByteArray &property, const QByteArray &expected)
{
    return pollUntil(150, [&] {
        send("value " + objectName + ' ' + property);
        // The whole line has to be equal, so a value that merely begins with the expected one does
        // not count.
        return waitFor("value", answerMs) == "value " + expected;
    });
}

bool AppRun::clickWhenShown(const QByteArray &objectName)
{
    if (!waitShown(objectName))
        return false;
    QTest::qWait(300);   // an item that just arrived is placed at the next frame
    // Shown is not yet reachable while a page slides in or a list settles: try for a while.
    QByteArray answer;
    for (int attempt = 0; attempt < 30; ++attempt) {
        send("click " + objectName);
        answer = waitFor("click", answerMs);
        if (answer == "clicked")
            return true;
        // No answer means the application has ended or hangs; another try could take a late answer
        // for its own.
        if (answer.isEmpty())
            break;
        QTest::qWait(100);
    }
    qWarning("click %s: %s", objectName.constData(), answer.isEmpty() ? "no answer" : answer.constData());
    return false;
}

bool AppRun::typeAndReturn(const QByteArray &text)
{
    // One command goes out for each byte, each awaited before the next, and the added newline
    // becomes Return. A character of several UTF-8 bytes would be sent as several keys.
    for (const char c : text + '\n') {
        send("key " + (c == '\n' ? QByteArray("Return") : QByteArray(1, c)));
        if (waitFor("key", answerMs) != "keyed")
            return false;
    }
    return true;
}

QImage AppRun::grab(const QString &file)
{
    // An earlier picture under the same name is removed, so it cannot be taken for the new one.
    QFile::remove(file);
    send("grab " + file.toUtf8());
    if (waitFor("grab", answerMs) != "grabbed")
        return {};
    return QImage(file);
}

QImage AppRun::grabUntil(const QString &file, const std::function<bool(const QImage &)> &enough, int attempts,
                         int pauseMs)
{
    QImage image;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            QTest::qWait(pauseMs);
        image = grab(file);
        // A failed grab ends the loop at once. When the attempts run out, the last picture is
        // returned although it was not enough, so the caller has to check it.
        if (image.isNull() || enough(image))
            break;
    }
    return image;
}

QImage AppRun::grabSettled(const QString &file)
{
    // The first look waits for the view just opened to start settling.
    QTest::qWait(800);
    // Settled is two pictures alike with no image still loading: on a loaded machine a record's
    // face can take longer to prepare than the pause between two pictures of its placeholder.
    QImage previous;
    return grabUntil(file, [this, &previous](const QImage &image) {
        // The first picture has nothing to be compared with, so at least two are taken; the count
        // of loading images is asked only once two are alike.
        const bool same = !previous.isNull() && image == previous;
        previous = image;
        if (!same)
            return false;
        send("images");
        return waitFor("images", answerMs) == "images 0";
    }, 40, 500);
}

QByteArray AppRun::route()
{
    send("route");
    return waitFor("route", answerMs);
}

bool AppRun::libraryLoaded()
{
    return pollUntil(200, [this] {
        send("library");
        return waitFor("library", answerMs).startsWith("library 1");
    });
}

QByteArray AppRun::stderrText()
{
    // Reading empties the process's channel, so the text is gathered here and can be asked for
    // repeatedly.
    m_errors += m_process.readAllStandardError();
    return m_errors;
}

QList<QByteArray> AppRun::qmlErrors()
{
    return QmlErrors::in(stderrText());
}

QString AppRun::busAddress(int timeoutMs)
{
    // The session's bus exists once the wrapper script wrote its address.
    QFile addressFile(QDir(m_dir.path()).filePath(QStringLiteral("bus-address")));
    const QDeadlineTimer deadline(timeoutMs);
    while (!addressFile.exists() && !deadline.hasExpired())
        QThread::msleep(20);
    // A file that did not appear in time fails to open and gives an empty address.
    if (!addressFile.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(addressFile.readAll());
}

QString AppRun::configFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("config"));
}

QString AppRun::dataFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("data"));
}

qint64 AppRun::pid()
{
    send("pid");
    const QByteArray line = waitFor("pid ", answerMs);
    bool ok = false;
    // An empty line, when no answer came, does not convert and gives -1.
    const qint64 pid = line.mid(4).toLongLong(&ok);
    return ok ? pid : -1;
}

int AppRun::waitForExit(int timeoutMs)
{
    // The session's wrapper ends with the application and passes its status on; an application
    // ended by a signal reads as 128 and the signal's number.
    if (!m_process.waitForFinished(timeoutMs) && m_process.state() != QProcess::NotRunning)
        return -1;
    m_buffer += m_process.readAllStandardOutput();
    // -1 stands for a wrapper that did not exit by itself, as well as for the timeout above.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QJsonObject AppRun::storedSettings() const
{
    QFile file(QDir(configFolder()).filePath(QStringLiteral("Orbel/defaults.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file and invalid JSON all give an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

int AppRun::launchAgain(const QStringList &arguments, int timeoutMs, QByteArray *errors, const QStringList &environment)
{
    // One deadline covers both the wait for the bus and the second process's run.
    const QDeadlineTimer deadline(timeoutMs);
    const QString address = busAddress(timeoutMs);
    if (address.isEmpty())
        return -1;
    // The second process is started without the wrapper, in the first one's folders and on its
    // bus, so the two can meet. The automation variables are dropped so that it runs as an
    // ordinary launch.
    QProcessEnvironment env = m_environment;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.remove(QStringLiteral("ORBEL_BUS_ADDRESS_FILE"));
    env.remove(QStringLiteral("ORBEL_AUTOMATION"));
    env.remove(QStringLiteral("ORBEL_AUTOMATION_SERVICES"));
    insertEntries(env, environment);

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProgram(BuildPaths::appProgram());
    second.setArguments(arguments);
    // Without `errors`, the second process's messages go straight to the test's own error output.
    second.setProcessChannelMode(errors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    second.start();
    if (!second.waitForStarted(5000))
        return -1;
    // At least 1 ms is left, even when waiting for the bus used up the time.
    const bool ended = second.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())));
    if (!ended) {
        second.kill();
        second.waitForFinished(2000);
    }
    // Read before the timeout is reported, so the messages of a killed process still reach the
    // caller.
    if (errors)
        *errors = second.readAllStandardError();
    if (!ended)
        return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}
