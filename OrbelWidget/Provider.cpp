/*
 * Builds the widget's entries from the stored playback snapshot. Loading goes in steps: read the
 * snapshot and check its writer, stop a snapshot that is no longer live, decode the record's
 * picture, fetch the cover, then date the entries one second apart. A single snapshot and a
 * timeline share this path and differ only in how many entries follow the first. File reading and
 * record decoding run on the worker pool, and the coroutine awaits each result before it goes on.
 */
#include "Provider.h"

#include "CoverLoader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace {

constexpr int maxFurtherEntries = 600;   // ten minutes ahead at one entry a second

// Made outside the coroutine: GCC 12 mishandles a lambda built inside a co_await expression.
QFuture<QImage> vinylOnThePool(const Record &record, double side, WidgetFamily family, const QString &bundle)
{
    return QtConcurrent::run([record, side, family, bundle] { return Provider::vinylImage(record, side, family, bundle); });
}

struct Reading {
    std::optional<NowPlaying> state;
    bool writerGone = false;
};

// The store and whether its writer still runs (both read files), on the worker pool.
QFuture<Reading> readOnThePool(const Provider::StateReader &readState, const Provider::WriterCheck &writerRunning)
{
    // Both functions are captured by value, since the task may run after the caller's references
    // are gone.
    return QtConcurrent::run([readState, writerRunning] {
        Reading reading{readState(), false};
        // The writer is checked only for a playing snapshot that names one; a paused snapshot
        // stays valid after its writer has ended.
        if (reading.state && reading.state->playing && reading.state->writer)
            reading.writerGone = !writerRunning(*reading.state->writer);
        return reading;
    });
}

} // namespace

Provider::Provider()
    : m_clock([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }),
      m_readState([] { return NowPlaying::load(); }),
      m_fetchCover([](std::optional<QString> url, int maxPixelSize) {
          return CoverLoader::shared().load(std::move(url), maxPixelSize);
      }),
      m_writerRunning([](const NowPlayingWriter &writer) { return writer.isRunning(); }),
      m_bundle(QStringLiteral(":/widget"))
{
}

// Needs no file, picture or network, so it is ready at once: it carries only a date and the
// classic record.
Entry Provider::placeholder() const
{
    Entry entry;
    entry.date = m_clock();
    entry.record = Record::forStyle(QStringLiteral("classic"));
    entry.spins = true;
    return entry;
}

QCoro::Task<Entry> Provider::snapshot(WidgetStyle style, WidgetContext context) const
{
    const QList<Entry> entries = co_await loadEntries(style, context, false);
    // The list always holds at least the entry for k = 0, so first() has something to return.
    co_return entries.first();
}

QCoro::Task<Timeline> Provider::timeline(WidgetStyle style, WidgetContext context) const
{
    Timeline timeline;
    timeline.entries = co_await loadEntries(style, context, true);
    // A playing snapshot gives two entries or more, and the host asks again once they run out. A
    // lone entry shows nothing that moves, so no reload is planned.
    timeline.policy = timeline.entries.size() < 2 ? Timeline::Policy::never : Timeline::Policy::atEnd;
    co_return timeline;
}

QCoro::Task<QList<Entry>> Provider::loadEntries(WidgetStyle style, WidgetContext context, bool forTimeline) const
{
    // Copies: the awaits below must not reach back into the provider.
    const Clock clock = m_clock;
    const StateReader readState = m_readState;
    const CoverFetch fetchCover = m_fetchCover;
    const WriterCheck writerRunning = m_writerRunning;
    const QString bundle = m_bundle;

    // The store and the pictures are read on the worker pool, never on the window's thread.
    QFuture<Reading> reading = readOnThePool(readState, writerRunning);
    const Reading read = co_await reading;
    std::optional<NowPlaying> state = read.state;
    const double readAt = clock();
    // Stopping the snapshot here is enough to still the whole widget: furtherEntries() then
    // returns 0 and the entries show a fixed position.
    if (state && (read.writerGone || trackOver(*state, readAt)))
        state = stoppedAt(*state, readAt);
    const QString styleId = state ? state->vinyl : QStringLiteral("classic");
    // A style without a record leaves `record` empty; the vinyl picture then stays null and the
    // entries are still built.
    const std::optional<Record> record = Record::forStyle(styleId);
    const double side = std::min(context.displaySize.width(), context.displaySize.height());
    QImage vinyl;
    if (record) {
        QFuture<QImage> decoding = vinylOnThePool(*record, side, context.family, bundle);
        vinyl = co_await decoding;
    }
    QImage cover;
    // The cover is asked for at 1.2 pixels per point of the shorter side: a side of 170 gives 204.
    if (state && state->cover)
        cover = co_await fetchCover(state->cover, int(side * 1.2));

    // Dated after the cover arrived, so a slow download never puts the first entry in the past.
    const double now = clock();
    const int further = furtherEntries(state, now, forTimeline);
    QList<Entry> entries;
    entries.reserve(further + 1);
    for (int k = 0; k <= further; ++k) {
        Entry entry;
        entry.date = now + k;
        entry.background = style.background;
        entry.state = state;
        entry.record = record;
        entry.vinyl = vinyl;
        entry.cover = cover;
        // The first entry shows the state as it stands; only those after it have a previous entry
        // to turn from.
        entry.spins = k > 0;
        entries.append(entry);
    }
    co_return entries;
}

bool Provider::writerGone(const NowPlaying &state) const
{
    return state.playing && state.writer && !m_writerRunning(*state.writer);
}

// Without a writer the track is over as soon as its end is reached. With one, the end must have
// passed by more than `staleAfterEnd` seconds, which leaves the writer time to store the next
// track, and a track of unknown length (0) is never over. Position 170, 40 seconds elapsed and
// duration 200 give 10 seconds past the end.
bool Provider::trackOver(const NowPlaying &state, double now)
{
    if (!state.playing)
        return false;
    const double pastTheEnd = state.position + (now - state.at) - state.duration;   // not a number: not over
    if (!state.writer)
        return pastTheEnd >= 0;
    return state.duration > 0 && pastTheEnd > staleAfterEnd;
}

NowPlaying Provider::stoppedAt(NowPlaying state, double now)
{
    // The position has to be taken first, while `at` and `playing` still describe the running
    // track.
    state.position = state.livePosition(now);
    state.at = now;
    state.playing = false;
    return state;
}

int Provider::furtherEntries(const std::optional<NowPlaying> &state, double now, bool forTimeline)
{
    if (!forTimeline || !state || !state->playing)
        return 0;
    const double played = heldWithinTrack(state->position + (now - state->at), state->duration);
    const double remaining = state->duration - played;
    // Written as a negation so that a remaining time that is not a number also lands here. One
    // further entry keeps the timeline at two, so it is reloaded at its end.
    if (!(remaining >= 1))
        return 1;
    // Tested before the conversion below, so a huge or infinite duration never reaches the cast to
    // int.
    if (remaining >= maxFurtherEntries)
        return maxFurtherEntries;
    // With 2.6 seconds left this gives 2: entries at now, now + 1 and now + 2, none past the
    // track's end.
    return int(std::trunc(remaining));
}

double Provider::discFactor(WidgetFamily family)
{
    return family == WidgetFamily::medium ? 1.3 : 1.08;
}

QString Provider::vinylFile(const Record &record, const QString &bundle)
{
    const QDir folder(bundle);
    const QString name = record.file + QStringLiteral(".png");
    // A picture directly in the bundle wins over one of the same name under Vinyls/.
    for (const QString &candidate : {folder.filePath(name), folder.filePath(QStringLiteral("Vinyls/") + name)}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QImage Provider::vinylImage(const Record &record, double side, WidgetFamily family, const QString &bundle)
{
    const QString path = vinylFile(record, bundle);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The limit applies to the whole picture, so the disc's size is scaled up by the picture's
    // longer side over the disc's diameter. For a small widget of side 170 the disc is 183.6
    // points, or 459 pixels; in a picture 1000 wide with a radius of 450 that asks for 510.
    const double disc = side * discFactor(family);
    // The disc comes out at 2.5 pixels per point of the drawn disc.
    const double maxPixelSize = disc * 2.5 * std::max(record.width, record.height) / (2 * record.r);
    return thumbnail(&file, maxPixelSize);
}

// Reads the size from the header, refuses what would not fit, then decodes straight to the reduced
// size. At four bytes a pixel, a limit of 64 MiB just admits 4096 × 4096. Each failure gives a
// null image.
QImage Provider::thumbnail(QIODevice *source, double maxPixelSize, int allocationLimitMiB)
{
    QImageReader reader(source);
    reader.setAllocationLimit(allocationLimitMiB);
    // Rotation from the image's metadata may swap width and height, but the bound is on the longer
    // side and holds either way.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // A format that does not tell its size up front is refused too, as is a requested size that is
    // not a number.
    if (!full.isValid() || full.isEmpty() || !(maxPixelSize >= 1))
        return {};
    // The declared size is checked before anything is decoded.
    if (double(full.width()) * full.height() * 4 > double(allocationLimitMiB) * 1024 * 1024)
        return {};
    const double longer = std::max(full.width(), full.height());
    // Smaller pictures are never enlarged. 3000 × 2000 with a maximum of 600 becomes 600 × 400,
    // and a very thin picture keeps at least one pixel on its short side.
    if (longer > maxPixelSize) {
        const double scale = maxPixelSize / longer;
        reader.setScaledSize(QSize(std::max(1, int(std::lround(full.width() * scale))),
                                   std::max(1, int(std::lround(full.height() * scale)))));
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}
