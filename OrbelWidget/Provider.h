#pragma once

#include "Entry.h"
#include "NowPlayingWidget.h"

#include <QIODevice>
#include <QList>
#include <QSizeF>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What the host tells the provider of a placed widget.
struct WidgetContext {
    WidgetFamily family = WidgetFamily::small;
    QSizeF displaySize{170, 170};   // points
};

struct Timeline {
    enum class Policy { atEnd, never };
    QList<Entry> entries;
    Policy policy = Policy::never;
};

// Turns the application's now-playing snapshot into the widget's timeline: one entry per second
// while a track plays (at most ten minutes ahead), one entry otherwise. Each call reads the
// snapshot, the vinyl image and the cover afresh and keeps nothing. It never writes anything
// and never talks to the application. A playing snapshot that is over reads as paused at the
// point it had reached: one whose application has ended, one that names no application once its
// track is over, and any once its track has been over for `staleAfterEnd` seconds (a running
// application publishes the next track well before then). So neither a crash nor a snapshot left
// behind leaves the record turning, and the host asking again, for ever.
class Provider
{
public:
    using Clock = std::function<double()>;   // seconds since 1970
    using StateReader = std::function<std::optional<NowPlaying>()>;
    using CoverFetch = std::function<QCoro::Task<QImage>(std::optional<QString> url, int maxPixelSize)>;
    // Whether the application that stored a snapshot still runs (may be asked off the GUI thread).
    using WriterCheck = std::function<bool(const NowPlayingWriter &writer)>;

    // The wall clock, the app-group store, the cover loader and the compiled-in bundle.
    Provider();

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setStateReader(StateReader reader) { m_readState = std::move(reader); }
    void setCoverFetch(CoverFetch fetch) { m_fetchCover = std::move(fetch); }
    void setWriterCheck(WriterCheck check) { m_writerRunning = std::move(check); }
    // The folder the vinyl images are looked up in (its top level, then "Vinyls").
    void setBundle(const QString &folder) { m_bundle = folder; }

    // At once, with no reading: the classic record, no snapshot, no images.
    Entry placeholder() const;
    // The first entry of what is playing now.
    QCoro::Task<Entry> snapshot(WidgetStyle style, WidgetContext context) const;
    // Every entry, with `atEnd` when there are two or more (ask again after the last one) and
    // `never` otherwise (the application's reload signal is then the only cue).
    QCoro::Task<Timeline> timeline(WidgetStyle style, WidgetContext context) const;
    QCoro::Task<QList<Entry>> loadEntries(WidgetStyle style, WidgetContext context, bool forTimeline) const;

    // Whether `state` says it plays while the application that stored it has ended (crashed or
    // killed before it could store the track paused). A snapshot that names no writer cannot tell.
    bool writerGone(const NowPlaying &state) const;
    // Whether `state` says it plays a track that is over at `now`, so that it reads as stopped
    // whoever stored it: over at all when it names no writer (nothing can say that it still
    // plays), over for more than `staleAfterEnd` seconds otherwise. A track without a length is
    // never over for a snapshot that names its writer: its application plays it as long as it runs.
    static bool trackOver(const NowPlaying &state, double now);
    static constexpr double staleAfterEnd = 5;
    // Such a snapshot as it reads: paused where it had got to at `now`.
    static NowPlaying stoppedAt(NowPlaying state, double now);

    // How many entries follow the first one at `now`: 0 unless a timeline of a playing snapshot;
    // otherwise the whole seconds left, at least 1 and at most 600.
    static int furtherEntries(const std::optional<NowPlaying> &state, double now, bool forTimeline);
    // The disc's diameter for the widget's shorter side: 1.3 × in the medium size, 1.08 × otherwise.
    static double discFactor(WidgetFamily family);
    // The record's picture from `bundle`, decoded at 2.5 pixels per point of the drawn disc.
    static QImage vinylImage(const Record &record, double side, WidgetFamily family, const QString &bundle);
    // Where the record's picture is found: the bundle's top level first, then its "Vinyls" folder.
    static QString vinylFile(const Record &record, const QString &bundle);
    // The image of `source` decoded straight to at most `maxPixelSize` on its longer side (never
    // enlarged), its orientation applied; null when it does not decode or would need more than
    // `allocationLimitMiB` to decode.
    static QImage thumbnail(QIODevice *source, double maxPixelSize, int allocationLimitMiB = 64);

private:
    Clock m_clock;
    StateReader m_readState;
    CoverFetch m_fetchCover;
    WriterCheck m_writerRunning;
    QString m_bundle;
};
