#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// orbel-standin on the fixed ports the compiled configuration points at (47800 and up), for tests
// that start the real application binary.
class FixedStandin
{
public:
    static constexpr int basePort = 47800;
    FixedStandin();
    ~FixedStandin();
    bool isRunning() const { return m_running; }

    // The control API of one service ("backend", "hosted", …).
    int control(const QString &service, const QByteArray &method, const QByteArray &target,
                const QJsonObject &body = {}) const;
    void fault(const QString &service, const QByteArray &method, const QByteArray &path, int status,
               int delayMs = 0, int times = -1) const;
    void clearFaults() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_running = false;
};

// The application binary in a session of its own (private bus and keyring, throwaway settings
// and data folders), driven through its automation channel.
class AppRun
{
public:
    // `settings` goes into the app's settings file before it starts.
    explicit AppRun(const QJsonObject &settings = {}, const QStringList &extraEnvironment = {});
    ~AppRun();

    bool started() const { return m_started; }
    // Waits for a line that starts with `prefix`; answers the line, or an empty one at time-out.
    QByteArray waitFor(const QByteArray &prefix, int timeoutMs);
    // Every line printed so far.
    const QList<QByteArray> &lines() const { return m_lines; }
    QList<QByteArray> views() const;
    void send(const QByteArray &command);
    QByteArray stderrText();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    qsizetype m_read = 0;
    bool m_started = false;
};
