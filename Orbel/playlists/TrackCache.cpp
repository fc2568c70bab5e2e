/*
 * Turns a list key into a file name and moves track lists between memory and JSON files. A caller
 * first gets a path from filePath, which may refuse the key, then hands it to the reading, writing
 * or removing functions. readLater, write and remove share one single-thread pool, and that queue
 * gives the operations on a path their order; read bypasses it. Failures end as an empty optional
 * or in silence.
 */
#include "playlists/TrackCache.h"

#include "core/DataFolders.h"
#include "core/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr qsizetype maxNameBytes = 255;

// One writer, so that two writes of one key land in the order they were asked for and a removal
// is never overtaken by an older write.
QThreadPool &writer()
{
    // Created on first use and never deleted, so no destructor waits for its jobs at exit:
    // waitForWrites does that. The thread ends after 5000 ms without work and the next job starts
    // one again.
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setThreadPriority(QThread::LowPriority);
        created->setExpiryTimeout(5000);
        return created;
    }();
    return *pool;
}

// Goes by Unicode category, not ASCII, so "é" stays readable while "/", "." and "%" are escaped.
// Because "%" itself is escaped, two different keys never give the same name.
bool kept(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace TrackCache {

QString defaultFolder()
{
    return DataFolders::trackCache();
}

std::optional<QString> fileName(const QString &key)
{
    QString name;
    name.reserve(key.size() * 3 + 5);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar unit = key.at(i);
        char32_t c = unit.unicode();
        // A surrogate pair is joined into one code point before the category test, since half a
        // pair has no category or UTF-8 form of its own. The extra step of i skips the low half.
        if (unit.isHighSurrogate()) {
            if (i + 1 >= key.size() || !key.at(i + 1).isLowSurrogate())
                return std::nullopt;
            c = QChar::surrogateToUcs4(unit, key.at(i + 1));
            ++i;
        } else if (unit.isLowSurrogate()) {
            return std::nullopt;
        }
        if (kept(c)) {
            name.append(QString::fromUcs4(&c, 1));
            continue;
        }
        // The key "a/é" gives "a%2Fé.json", and "€", three bytes in UTF-8, gives "%E2%82%AC".
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        for (const char byte : bytes)
            name.append(QStringLiteral("%%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper());
    }
    name.append(QStringLiteral(".json"));
    // Measured in bytes, not in QChars: a kept "é" counts two, an escaped "/" three.
    if (name.toUtf8().size() > maxNameBytes)
        return std::nullopt;
    return name;
}

std::optional<QString> filePath(const QString &folder, const QString &key)
{
    const std::optional<QString> name = fileName(key);
    if (!name)
        return std::nullopt;
    const QString path = QDir(folder).filePath(*name);
    // The name holds no separator and no dot but the extension's; this only guards the rule.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return std::nullopt;
    return path;
}

std::optional<QList<Track>> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return Json::decodeList<Track>(Json::parseArray(file.readAll()), QStringLiteral("tracks"));
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

QFuture<std::optional<QList<Track>>> readLater(const QString &path)
{
    return QtConcurrent::run(&writer(), &read, path);
}

void write(const QString &folder, const QString &path, QList<Track> tracks)
{
    // The list moves into the job, so the encoding also runs on the writer's thread.
    writer().start([folder, path, tracks = std::move(tracks)] {
        QDir().mkpath(folder);
        const QByteArray bytes = QJsonDocument(Json::encodeList(tracks)).toJson(QJsonDocument::Compact);
        // QSaveFile writes to a temporary file and only commit puts it in place, so leaving early
        // keeps the old file.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return;
        }
        file.commit();
    });
}

void remove(const QString &path)
{
    writer().start([path] { QFile::remove(path); });
}

void waitForWrites()
{
    // Waits for queued reads too, as they share the pool. Called from a job of that pool, it would
    // wait for itself.
    writer().waitForDone();
}

} // namespace TrackCache
