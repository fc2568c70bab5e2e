/*
 * Runs the update window as a state machine in which setStage alone changes the stage and the
 * failure. A check goes from Checking to Found, UpToDate or CheckFailed; download goes on from
 * Found, or again from DownloadFailed, and downloadEnded chooses the closing stage. Most
 * properties notify through stageChanged, so the data behind them is set before setStage is
 * called. m_download points to the current download and is cleared when it ends or is dropped.
 */
#include "navigation/UpdatePrompt.h"

#include "core/WebUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

UpdatePrompt::UpdatePrompt(QString currentVersion, std::function<QNetworkAccessManager &()> manager,
                           std::function<QString()> downloadFolder, QObject *parent)
    : QObject(parent)
    , m_currentVersion(std::move(currentVersion))
    , m_manager(std::move(manager))
    , m_downloadFolder(std::move(downloadFolder))
{
}

UpdatePrompt::~UpdatePrompt()
{
    dropDownload();
}

QString UpdatePrompt::userDownloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

double UpdatePrompt::progress() const
{
    // Without a download there is no progress either, so that also answers -1.
    if (!m_download || m_download->total() <= 0)
        return -1;
    // 30 of 120 bytes gives 0.25; the clamp keeps the answer at 1 if more arrives than was
    // announced.
    return std::clamp(double(m_download->received()) / double(m_download->total()), 0.0, 1.0);
}

QUrl UpdatePrompt::releasePage() const
{
    return m_release ? webUrl(m_release->page).value_or(QUrl()) : QUrl();
}

QUrl UpdatePrompt::folderUrl() const
{
    return m_filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(m_filePath).absolutePath());
}

void UpdatePrompt::checkStarted()
{
    // The stage stays Downloading, so the answer to this check is ignored and m_release remains
    // the version being fetched.
    if (m_stage == Downloading)
        return;
    setStage(Checking);
}

void UpdatePrompt::checkFound(const Appcast::Release &release)
{
    if (m_stage != Checking)
        return;
    m_release = release;
    setStage(Found);
}

void UpdatePrompt::checkFoundNothing()
{
    if (m_stage != Checking)
        return;
    setStage(UpToDate);
}

void UpdatePrompt::checkFailed(UpdateController::Failure failure)
{
    if (m_stage != Checking)
        return;
    // Every failure but a missing connection is shown as an unreadable feed.
    setStage(CheckFailed,
             failure == UpdateController::Failure::NoConnection ? NoConnection : UnreadableFeed);
}

void UpdatePrompt::download()
{
    // From the version found, or again after a download that failed.
    if ((m_stage != Found && m_stage != DownloadFailed) || !canDownload())
        return;
    dropDownload();
    // The path of an earlier download would otherwise still show while the new one runs.
    m_filePath.clear();
    m_download = new ReleaseDownload(m_manager(), *m_release, m_downloadFolder(), this);
    connect(m_download, &ReleaseDownload::progressed, this, &UpdatePrompt::progressChanged);
    connect(m_download, &ReleaseDownload::finished, this, &UpdatePrompt::downloadEnded);
    setStage(Downloading);
    // progress has its own signal, so views are told to read the new download's value before its
    // first bytes arrive.
    emit progressChanged();
}

void UpdatePrompt::downloadEnded()
{
    auto *download = qobject_cast<ReleaseDownload *>(sender());
    // Only the current download may move the window on.
    if (!download || download != m_download)
        return;
    const ReleaseDownload::Outcome outcome = download->outcome();
    if (outcome == ReleaseDownload::Outcome::Done)
        m_filePath = download->filePath();
    // This runs inside the download's own signal, so it is deleted later, from the event loop, and
    // not while it is still emitting.
    download->deleteLater();
    m_download = nullptr;
    switch (outcome) {
    case ReleaseDownload::Outcome::Done:
        setStage(Downloaded);
        break;
    case ReleaseDownload::Outcome::NoConnection:
        setStage(DownloadFailed, ConnectionLost);
        break;
    case ReleaseDownload::Outcome::Refused:
        setStage(DownloadFailed, Refused);
        break;
    case ReleaseDownload::Outcome::WrongLength:
        setStage(DownloadFailed, WrongLength);
        break;
    case ReleaseDownload::Outcome::NotWritable:
        setStage(DownloadFailed, NotWritable);
        break;
    case ReleaseDownload::Outcome::Cancelled:
    case ReleaseDownload::Outcome::Running:
        break;
    }
}

void UpdatePrompt::close()
{
    dropDownload();
    setStage(Hidden);
}

void UpdatePrompt::dropDownload()
{
    if (!m_download)
        return;
    ReleaseDownload *download = m_download;
    // Cleared and disconnected before the cancel, so nothing cancel emits can come back to
    // downloadEnded or, from the destructor, to an object on its way out.
    m_download = nullptr;
    download->disconnect(this);
    download->cancel();
    download->deleteLater();
}

void UpdatePrompt::setStage(Stage stage, Failure failure)
{
    // Both are compared, so a failure with a new reason notifies although the stage is the same. A
    // call without a failure clears the last one.
    if (stage == m_stage && failure == m_failure)
        return;
    m_stage = stage;
    m_failure = failure;
    emit stageChanged();
}
