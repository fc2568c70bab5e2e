#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class Standin;

// The application binary in a session of its own (private bus and keyring, throwaway settings
// and data folders), driven through its automation channel and pointed at `standin`'s services
// whatever the build's configuration says (ORBEL_AUTOMATION_SERVICES), so runs of several tests
// do not meet on fixed ports.
class AppRun
{
public:
    // `settings` goes into the app's settings file before it starts.
    explicit AppRun(const Standin &standin, const QJsonObject &settings = {},
                    const QStringList &extraEnvironment = {});
    ~AppRun();

    bool started() const { return m_started; }
    // Whether the app started and its root view came to `view` ("main", "offline"…) within
    // `timeoutMs`; when not, warns with the views it showed, the cause the offline view named
    // when it showed, and what the app printed on stderr.
    bool reaches(const QByteArray &view, int timeoutMs = 60000);
    // "keyring" or "network": why the offline view showed, as the app said when it last showed
    // it; empty when it did not.
    QByteArray offlineCause() const;
    // Waits for a line that starts with `prefix`; answers the line, or an empty one at time-out.
    QByteArray waitFor(const QByteArray &prefix, int timeoutMs);
    // Every line printed so far.
    const QList<QByteArray> &lines() const { return m_lines; }
    QList<QByteArray> views() const;
    void send(const QByteArray &command);
    // Whether a visible item of that name exists now.
    bool shows(const QByteArray &objectName);
    // The text a visible item of that name shows now, on one line; empty when there is none.
    // `rich` tells whether it is drawn as rich text (its tags read as markup).
    QString text(const QByteArray &objectName, bool *rich = nullptr);
    // Waits until it does (the library may still be loading); false after about 15 s.
    bool waitShown(const QByteArray &objectName);
    // Waits until a visible item of that name has `property` (a dotted path) reading `expected`;
    // false after about 15 s.
    bool waitValue(const QByteArray &objectName, const QByteArray &property, const QByteArray &expected);
    // Clicks an item that may not exist yet, once it has been laid out.
    bool clickWhenShown(const QByteArray &objectName);
    // "route <kind>|<crumb>|<crumb>…", the main window's route.
    QByteArray route();
    // Waits until the session has loaded the library (rows built before it are replaced when it
    // arrives); false after about twenty seconds.
    bool libraryLoaded();
    // The settings file of this run as the app last wrote it (empty when there is none).
    QJsonObject storedSettings() const;
    // Saves a picture of the window to `file` (replacing it) and answers it; a null image when the
    // app grabbed nothing within fifteen seconds.
    QImage grab(const QString &file);
    // Grabs the window every `pauseMs` until `enough` accepts a picture, or `attempts` times;
    // answers the last picture (a null image when a grab failed).
    QImage grabUntil(const QString &file, const std::function<bool(const QImage &)> &enough, int attempts,
                     int pauseMs);
    // Grabs the window until two grabs in a row are the same picture (images arriving, fades
    // ending), or answers the last one after about 12 s.
    QImage grabSettled(const QString &file);
    // Types `text` (letters, digits, punctuation) into the focused item, then Return.
    bool typeAndReturn(const QByteArray &text);
    // Everything the app printed on stderr so far.
    QByteArray stderrText();
    // The lines of it that are QML errors of the app's own files. Any there is when the run ends
    // fails the test.
    QList<QByteArray> qmlErrors();

    // The address of this run's session bus, once its wrapper has written it; empty at time-out.
    QString busAddress(int timeoutMs);
    // The run's $XDG_CONFIG_HOME (the app's settings and its app-group store live below it).
    QString configFolder() const;
    // The run's $XDG_DATA_HOME (the player's state file lives below it).
    QString dataFolder() const;

    // The application's own process id (not its session wrapper's), or -1 when it does not answer.
    qint64 pid();
    // Waits for the application to end; answers its exit status (128 and the signal's number when
    // a signal ended it), or -1 when it had not ended after `timeoutMs`.
    int waitForExit(int timeoutMs);

    // Runs the application binary once more with `arguments`, in this run's session (same bus,
    // same folders), the way the desktop opens a link with it; answers its exit code, or -1 when
    // it had not ended after `timeoutMs` (it is then killed). What it printed on stderr goes to
    // `errors` when given, else to this process's stderr. `environment` ("NAME=value" entries)
    // changes what the launch inherits, as a launcher's own variables would.
    int launchAgain(const QStringList &arguments, int timeoutMs, QByteArray *errors = nullptr,
                    const QStringList &environment = {});

private:
    QProcessEnvironment m_environment;
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_errors;
    QList<QByteArray> m_lines;
    qsizetype m_read = 0;
    bool m_started = false;
};
