#pragma once

#include "updates/Appcast.h"
#include "updates/ReleaseDownload.h"
#include "updates/UpdateController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// The update checker's own window, as a model: what a check that the user started answered, and
// the download of the version it found. A check the user starts always ends here in something
// shown: the version found with its notes, "up to date" with the running version, or the reason
// it failed. Checks in the background never open it.
//
// From the version found, `download` fetches the release's file into the user's downloads folder
// (ReleaseDownload), with its progress; the window ends on the file's place or on why it failed. A
// release whose feed gives no length is not offered; the window says why and gives its web page.
// Closing the window stops a download under way.
class UpdatePrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the updater")
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stageChanged)
    Q_PROPERTY(QString version READ version NOTIFY stageChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY stageChanged)
    Q_PROPERTY(bool hasNotes READ hasNotes NOTIFY stageChanged)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY stageChanged)
    Q_PROPERTY(bool lengthUnknown READ lengthUnknown NOTIFY stageChanged)
    Q_PROPERTY(QUrl releasePage READ releasePage NOTIFY stageChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(Failure failure READ failure NOTIFY stageChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString filePath READ filePath NOTIFY stageChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY stageChanged)

public:
    enum Stage { Hidden, Checking, Found, UpToDate, CheckFailed, Downloading, Downloaded, DownloadFailed };
    Q_ENUM(Stage)
    enum Failure {
        NoFailure,
        NoConnection,     // the check got no answer
        UnreadableFeed,   // the answer was not a feed
        ConnectionLost,   // the download got no answer or broke off
        Refused,          // the server would not give the file
        WrongLength,      // the file was not the length the feed announced
        NotWritable,      // the downloads folder or the file could not be written
    };
    Q_ENUM(Failure)

    // Downloads go through `manager` into the folder `downloadFolder` answers when one starts.
    UpdatePrompt(QString currentVersion, std::function<QNetworkAccessManager &()> manager,
                 std::function<QString()> downloadFolder, QObject *parent = nullptr);
    ~UpdatePrompt() override;

    // The user's downloads folder (the home folder when the desktop names none).
    static QString userDownloadFolder();

    Stage stage() const { return m_stage; }
    bool shown() const { return m_stage != Hidden; }
    QString version() const { return m_release ? m_release->displayVersion : QString(); }
    QString notes() const { return m_release ? m_release->notes.value_or(QString()) : QString(); }
    bool hasNotes() const { return m_release && m_release->notes.has_value(); }
    bool canDownload() const { return m_release && Appcast::downloadable(*m_release); }
    // The release names a file but not its length, so it is not offered: a download could not be
    // told whole.
    bool lengthUnknown() const
    {
        return m_release && Appcast::fetchableAddress(m_release->download) && m_release->length <= 0;
    }
    // The release's web page, when the feed gives one with an http or https address; empty otherwise.
    QUrl releasePage() const;
    QString currentVersion() const { return m_currentVersion; }
    Failure failure() const { return m_failure; }
    // From 0 to 1 while downloading; -1 while the length is unknown.
    double progress() const;
    QString filePath() const { return m_filePath; }
    QUrl folderUrl() const;

    // The user started a check: the window opens on it (a download under way goes on instead).
    void checkStarted();
    // What a check answered; they change the window only while it shows a check under way.
    void checkFound(const Appcast::Release &release);
    void checkFoundNothing();
    void checkFailed(UpdateController::Failure failure);

    // Fetches the version found; nothing unless it shows and it can be fetched.
    Q_INVOKABLE void download();
    // Hides the window, stopping a download under way.
    Q_INVOKABLE void close();

signals:
    void stageChanged();
    void progressChanged();

private:
    void setStage(Stage stage, Failure failure = NoFailure);
    void downloadEnded();
    void dropDownload();

    QString m_currentVersion;
    std::function<QNetworkAccessManager &()> m_manager;
    std::function<QString()> m_downloadFolder;
    Stage m_stage = Hidden;
    Failure m_failure = NoFailure;
    std::optional<Appcast::Release> m_release;
    QPointer<ReleaseDownload> m_download;
    QString m_filePath;
};
