#include "updates/ReleaseDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The package forms a Linux release comes in, longest first so ".tar.xz" wins over ".xz".
const QStringList packageSuffixes = {
    QStringLiteral(".tar.xz"), QStringLiteral(".tar.gz"), QStringLiteral(".tar.bz2"), QStringLiteral(".tar.zst"),
    QStringLiteral(".AppImage"), QStringLiteral(".flatpak"), QStringLiteral(".tgz"), QStringLiteral(".deb"),
    QStringLiteral(".rpm"), QStringLiteral(".zip"),
};

// The package suffix the address's file name ends with, as the list writes it; none when it ends
// with none of them.
QString packageSuffixOf(const QUrl &address)
{
    const QString file = address.fileName();
    for (const QString &candidate : packageSuffixes) {
        if (file.endsWith(candidate, Qt::CaseInsensitive))
            return candidate;
    }
    return {};
}

// "Orbel-<version>", the version kept to ASCII letters and digits, '.', '_' and '-'; "Orbel" when
// nothing of it is left.
QString baseNameFor(const Appcast::Release &release)
{
    QString version;
    for (const QChar c : release.displayVersion) {
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-'))
            version.append(c);
    }
    version = version.left(64);
    return version.isEmpty() ? QStringLiteral("Orbel") : QStringLiteral("Orbel-") + version;
}

// How far the transfer may read ahead of the file's writes.
constexpr qint64 readAheadBytes = 1024 * 1024;

// A transfer that stays silent this long has failed.
constexpr int idleTimeoutMs = 60'000;

// "<base><suffix>", or "<base> (n)<suffix>" when that name is taken in `folder`.
QString freeName(const QDir &folder, const QString &base, const QString &suffix)
{
    QString name = base + suffix;
    for (int n = 2; QFileInfo::exists(folder.filePath(name)) && n < 1000; ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return name;
}

} // namespace

ReleaseDownload::ReleaseDownload(QNetworkAccessManager &manager, const Appcast::Release &release,
                                 const QString &folder, QObject *parent)
    : QObject(parent)
    , m_expected(release.length)
{
    const QDir dir(folder);
    if (!Appcast::downloadable(release) || !QDir().mkpath(folder)) {
        // Reported from the event loop, as every other outcome.
        QMetaObject::invokeMethod(this, [this, release] {
            end(Appcast::downloadable(release) ? Outcome::NotWritable : Outcome::Refused);
        }, Qt::QueuedConnection);
        return;
    }
    m_path = dir.filePath(freeName(dir, baseNameFor(release), packageSuffixOf(release.download)));
    m_file = std::make_shared<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        QMetaObject::invokeMethod(this, [this] { end(Outcome::NotWritable); }, Qt::QueuedConnection);
        return;
    }
    start(manager, release.download);
}

ReleaseDownload::~ReleaseDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // Without a commit under way, the file object takes its temporary file with it.
    if (m_file && !m_committing)
        m_file->cancelWriting();
}

QString ReleaseDownload::fileNameFor(const Appcast::Release &release)
{
    return baseNameFor(release) + packageSuffixOf(release.download);
}

void ReleaseDownload::start(QNetworkAccessManager &manager, const QUrl &address)
{
    QNetworkRequest request(address);
    // Straight from the server every time, and kept out of the cache: the file goes to disk here.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Releases are often served from another host than the feed's; the request carries nothing
    // of the user's, so a redirect may go anywhere but from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(idleTimeoutMs);
    m_reply = manager.get(request);
    // What comes goes to the file as it comes: Qt's HTTP thread reads no further ahead than this.
    m_reply->setReadBufferSize(readAheadBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReleaseDownload::take);
    connect(m_reply, &QNetworkReply::finished, this, &ReleaseDownload::transferEnded);
}

void ReleaseDownload::take()
{
    if (!m_reply || m_outcome != Outcome::Running)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        // An error page is of no use, and one that never ends would pile up unread: the answer is
        // refused as soon as it shows its status.
        qWarning("update: the release's server answered %d; its body was dropped", status.toInt());
        end(Outcome::Refused);
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_expected >= 0 && m_received > m_expected) {
        // Longer than announced: not the release the feed describes.
        end(Outcome::WrongLength);
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        end(Outcome::NotWritable);
        return;
    }
    emit progressed();
}

void ReleaseDownload::transferEnded()
{
    if (!m_reply || m_outcome != Outcome::Running)
        return;
    take();
    if (m_outcome != Outcome::Running)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = m_reply->error();
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        end(Outcome::Refused);
        return;
    }
    if (error != QNetworkReply::NoError) {
        end(Outcome::NoConnection);
        return;
    }
    // A transfer cut short may end without an error (a server that announces no length and closes).
    if (m_received != m_expected) {
        end(Outcome::WrongLength);
        return;
    }
    m_reply->deleteLater();
    m_reply = nullptr;

    m_committing = true;
    // Flushing and renaming into place may wait on the disk: not on this thread.
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (m_outcome == Outcome::Running)
            end(watcher->result() ? Outcome::Done : Outcome::NotWritable);
    });
    watcher->setFuture(QtConcurrent::run([file = m_file] { return file->commit(); }));
}

void ReleaseDownload::cancel()
{
    // Once the whole file is there and being put in place, it is the user's.
    if (m_outcome == Outcome::Running && !m_committing)
        end(Outcome::Cancelled);
}

void ReleaseDownload::end(Outcome outcome)
{
    m_outcome = outcome;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // Nothing of a download that did not end well stays on disk: the file object goes with its
    // temporary file. (A commit's thread holds it until it is done.)
    if (!m_committing && m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    emit finished();
}
