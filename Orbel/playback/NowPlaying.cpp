/*
 * Turns a playback snapshot into JSON text and back, and tells whether the process that wrote it
 * still runs. A writer goes through encodeText and toJson; a reader calls load, which takes the
 * text out of the store file and passes it through decodeText to fromJson, then uses livePosition
 * to move the position on from the stored moment. Reading is strict: input that does not fit gives
 * no snapshot rather than a half-filled one, except that an unreadable writer is merely dropped.
 * The process identity comes from /proc, where a boot id, pid and start time together name one
 * process.
 */
#include "playback/NowPlaying.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Reads at most 4096 bytes. A file that cannot be opened gives an empty array, which bootId passes
// on as an empty string and processStat treats as no process.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

QString bootId()
{
    return QString::fromLatin1(readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed());
}

struct ProcessStat {
    char state = 0;
    qint64 started = 0;
};

// The state and start time of a process, from /proc/<pid>/stat. The command name (in brackets)
// may hold spaces and brackets itself: the fields are counted after its last ')'.
std::optional<ProcessStat> processStat(qint64 pid)
{
    const QByteArray text = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skips the bracket and the space after it: "42 (a) b) S 1 ..." splits into "S", "1" and so
    // on. Text cut short gives too few fields and is refused below.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Field 3 (the state) comes first here; field 22 (the start time) is the 20th.
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    bool ok = false;
    // Field n of the file is at index n - 3 here, so 22 becomes 19.
    const qint64 started = fields[19].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ProcessStat{fields[0].at(0), started};
}

// An integer a JSON number holds exactly; none otherwise.
std::optional<qint64> wholeNumber(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // range also comes before the conversion to qint64, which is defined only for values that fit.
    // 12.5 fails the trunc test.
    if (!(number >= low && number <= high) || std::trunc(number) != number)
        return std::nullopt;
    return qint64(number);
}

} // namespace

std::optional<NowPlayingWriter> NowPlayingWriter::self()
{
    const qint64 pid = QCoreApplication::applicationPid();
    const QString boot = bootId();
    const auto stat = processStat(pid);
    // Without both parts the identity could not be compared later, so none is given.
    if (boot.isEmpty() || !stat)
        return std::nullopt;
    return NowPlayingWriter{boot, pid, stat->started};
}

bool NowPlayingWriter::isRunning() const
{
    const QString boot = bootId();
    if (boot.isEmpty())
        return true;   // no /proc here: nothing can be told
    // The member is written this->boot because the local variable hides it. Boots are compared
    // before the pid is looked up, since pids and start times begin afresh with each boot.
    if (boot != this->boot)
        return false;   // written before the machine started again
    const auto stat = processStat(pid);
    if (!stat)
        return false;
    // A zombie ('Z') or a dead task ('X') has ended; another start time is another program.
    return stat->state != 'Z' && stat->state != 'X' && stat->started == started;
}

QJsonObject NowPlayingWriter::toJson() const
{
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53; fromJson sets the
    // same bound for the start time.
    return QJsonObject{{QStringLiteral("boot"), boot},
                       {QStringLiteral("pid"), double(pid)},
                       {QStringLiteral("started"), double(started)}};
}

std::optional<NowPlayingWriter> NowPlayingWriter::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue boot = object.value(QStringLiteral("boot"));
    const auto pid = wholeNumber(object.value(QStringLiteral("pid")), 1, 4194304);   // the kernel's pid limit
    const auto started = wholeNumber(object.value(QStringLiteral("started")), 0, 9007199254740992.0);   // 2^53
    // The identity is all or nothing: an empty boot id, a pid of 0 or a fractional start time each
    // give none.
    if (!boot.isString() || boot.toString().isEmpty() || !pid || !started)
        return std::nullopt;
    return NowPlayingWriter{boot.toString(), *pid, *started};
}

std::optional<QJsonObject> NowPlaying::toJson() const
{
    // JSON has no form for infinity or NaN, so a snapshot with one is refused before an object is
    // built.
    if (!std::isfinite(duration) || !std::isfinite(position) || !std::isfinite(at))
        return std::nullopt;
    QJsonObject object{
        {QStringLiteral("title"), title},
        {QStringLiteral("artist"), artist},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("position"), position},
        {QStringLiteral("at"), at},
        {QStringLiteral("playing"), playing},
        {QStringLiteral("shuffle"), shuffle},
        {QStringLiteral("repeatOne"), repeatOne},
        {QStringLiteral("vinyl"), vinyl},
    };
    // No cover: the key is left out, never null.
    if (cover)
        object.insert(QStringLiteral("cover"), *cover);
    if (writer)
        object.insert(QStringLiteral("writer"), writer->toJson());
    return object;
}

std::optional<NowPlaying> NowPlaying::fromJson(const QJsonObject &object)
{
    // These three helpers test the type first, because Qt's own conversions turn a wrong type into
    // a default: a number read as a string would pass as an empty title.
    const auto text = [&object](const char *name) -> std::optional<QString> {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    };
    const auto number = [&object](const char *name) -> std::optional<double> {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isDouble())
            return std::nullopt;
        return value.toDouble();
    };
    const auto flag = [&object](const char *name) -> std::optional<bool> {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isBool())
            return std::nullopt;
        return value.toBool();
    };
    const auto title = text("title");
    const auto artist = text("artist");
    const auto duration = number("duration");
    const auto position = number("position");
    const auto at = number("at");
    const auto playing = flag("playing");
    const auto shuffle = flag("shuffle");
    const auto repeatOne = flag("repeatOne");
    const auto vinyl = text("vinyl");
    if (!title || !artist || !duration || !position || !at || !playing || !shuffle || !repeatOne || !vinyl)
        return std::nullopt;
    // Filled by position, so the order must follow the members' declaration in the struct. The
    // cover starts empty and is set below; the writer is left at its default.
    NowPlaying snapshot{*title, *artist, std::nullopt, *duration, *position, *at,
                        *playing, *shuffle, *repeatOne, *vinyl};
    const QJsonValue cover = object.value(QStringLiteral("cover"));
    // Missing and null both mean no cover, but another type, such as a number, rejects the whole
    // snapshot.
    if (cover.isString())
        snapshot.cover = cover.toString();
    else if (!cover.isUndefined() && !cover.isNull())
        return std::nullopt;
    // A missing or malformed writer leaves this empty and the snapshot still counts as read.
    snapshot.writer = NowPlayingWriter::fromJson(object.value(QStringLiteral("writer")));
    return snapshot;
}

std::optional<QString> NowPlaying::encodeText(const std::optional<NowPlaying> &snapshot)
{
    // No snapshot and one that cannot be encoded give the same answer, so a caller cannot tell
    // them apart.
    if (!snapshot)
        return std::nullopt;
    const auto object = snapshot->toJson();
    if (!object)
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact));
}

std::optional<NowPlaying> NowPlaying::decodeText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON is not enough: a text such as [1] parses but is refused, as fromJson needs an
    // object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QString NowPlaying::storeFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + QLatin1String(suite) + QStringLiteral("/defaults.json");
}

std::optional<NowPlaying> NowPlaying::load()
{
    // A plain file only (a pipe or a device could be read without end), and never more than the
    // cap, whatever the size said when it was looked at.
    const QString path = storeFilePath();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxStoreBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte more than allowed, so a file that grew after the size check shows itself:
    // 1048577 bytes read means too large, while exactly 1048576 is accepted.
    const QByteArray bytes = file.read(maxStoreBytes + 1);
    if (bytes.size() > maxStoreBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // The value is itself JSON text held in a string, so it is parsed a second time by decodeText.
    // If the outer document did not parse or is not an object, the lookup finds nothing and the
    // type test ends it.
    const QJsonValue value = document.object().value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return decodeText(value.toString());
}

double NowPlaying::livePosition(double now) const
{
    // While paused, the time passed since the snapshot does not count.
    if (!playing)
        return position;
    // From 30 s stored at 1000, now 1012 gives 42, or 40 if the track lasts 40. A clock set back
    // to 900 gives -70, raised to 0. The inner max keeps the upper bound from falling below the
    // lower one, which clamp does not allow.
    return std::clamp(position + (now - at), 0.0, std::max(0.0, duration));
}
