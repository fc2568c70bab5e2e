#pragma once

#include "updates/Appcast.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// Fetches a release's file into a folder (the user's downloads), the way a Linux user gets a new
// version of a program: the file lands there and they install it as they install the rest.
//
// The file's name is made here from the release's version and a known package suffix of its
// address ("Orbel-2.4.0.tar.xz"), never taken from the feed as it is, and a file already there is
// not replaced ("Orbel-2.4.0 (2).tar.xz"). The body goes to a temporary file beside it and takes
// its name only when the transfer ended whole with exactly the feed's length; anything else
// leaves nothing behind. An error status ends the transfer as soon as it comes, its body unread.
// The transfer runs on the event loop and the final write off it.
class ReleaseDownload : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        Done,
        NoConnection,   // no answer, or the transfer broke off
        Refused,        // the server answered with an error status
        WrongLength,    // the body is not the length the feed announced
        NotWritable,    // the folder or the file could not be written
        Cancelled,
    };
    Q_ENUM(Outcome)

    // The release must be downloadable (Appcast::downloadable: a web address and a length); any
    // other ends Refused. Starts at once.
    ReleaseDownload(QNetworkAccessManager &manager, const Appcast::Release &release, const QString &folder,
                    QObject *parent = nullptr);
    ~ReleaseDownload() override;

    // "Orbel-<version><suffix>": the version kept to letters, digits, '.', '_' and '-', the suffix
    // one of the package suffixes it knows, or none.
    static QString fileNameFor(const Appcast::Release &release);

    Outcome outcome() const { return m_outcome; }
    qint64 received() const { return m_received; }
    // The expected length: the feed's.
    qint64 total() const { return m_expected; }
    // Where the file is once done.
    QString filePath() const { return m_path; }

    // Stops the transfer and throws away what came. Nothing once finished.
    void cancel();

signals:
    void progressed();
    void finished();

private:
    void start(QNetworkAccessManager &manager, const QUrl &address);
    void take();
    void transferEnded();
    void end(Outcome outcome);

    qint64 m_expected = -1;
    qint64 m_received = 0;
    QString m_path;
    Outcome m_outcome = Outcome::Running;
    bool m_committing = false;
    QPointer<QNetworkReply> m_reply;
    // Shared with the final write, which may end after this object.
    std::shared_ptr<QSaveFile> m_file;
};
