/*
 * Walks the nested boxes of an MP4 held in memory and turns the tables of its first video track
 * into a flat list of samples. Mp4Samples::read() finds each table with child() and path(), which
 * return views into the caller's bytes, and decodes it with a Reader. The list is filled in
 * passes: sizes first, which fix the number of samples, then times, then file offsets, which need
 * the sizes. A table that is absent or fails its check ends the read through failed(), so a partly
 * filled track is never returned.
 */
#include "app/Mp4Samples.h"

#include <QtEndian>

namespace {

// More samples than any clip this reads holds; a table claiming more is damaged.
constexpr quint32 maxSamples = 1'000'000;

// A run of bytes read big-endian, every read checked against its end. A read past the end
// gives zeros and marks the reader failed.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    // Stays false once a read or skip has failed, so a caller can do several reads in a row and
    // check once after them.
    bool ok() const { return m_ok; }
    qsizetype left() const { return m_bytes.size() - m_at; }
    bool skip(qint64 count)
    {
        if (count < 0 || count > left())
            return m_ok = false;
        m_at += count;
        return true;
    }
    quint8 u8() { return take<quint8>(); }
    quint16 u16() { return take<quint16>(); }
    quint32 u32() { return take<quint32>(); }
    quint64 u64() { return take<quint64>(); }
    QByteArrayView bytes(qsizetype count)
    {
        if (count < 0 || count > left()) {
            m_ok = false;
            return {};
        }
        const QByteArrayView part = m_bytes.sliced(m_at, count);
        m_at += count;
        return part;
    }

private:
    template <typename T> T take()
    {
        // Moving to the end makes the number reads that follow fail too, instead of picking up
        // values from the wrong place.
        if (qsizetype(sizeof(T)) > left()) {
            m_ok = false;
            m_at = m_bytes.size();
            return 0;
        }
        const T value = qFromBigEndian<T>(m_bytes.data() + m_at);
        m_at += sizeof(T);
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// The body of the first box of `type` directly inside `parent` (a box's body or the whole file).
std::optional<QByteArrayView> child(QByteArrayView parent, QByteArrayView type, int skipMatches = 0)
{
    Reader reader(parent);
    while (reader.left() >= 8) {
        // A box starts with its size, which counts the header itself, then its four-character
        // name: a size of 24 with the plain 8-byte header leaves a body of 16 bytes.
        quint64 size = reader.u32();
        const QByteArrayView name = reader.bytes(4);
        qint64 header = 8;
        // A size of 1 means that the real one follows the name as 64 bits, which makes the header
        // 16 bytes long.
        if (size == 1) {
            size = reader.u64();
            header = 16;
        } else if (size == 0) {
            size = quint64(reader.left() + header);   // to the end of its parent
        }
        // A size smaller than its header must be refused before the subtraction, which is unsigned
        // and would wrap to a huge number. It also means that each pass moves on by at least 8
        // bytes, so the loop ends.
        if (!reader.ok() || size < quint64(header) || size - header > quint64(reader.left()))
            return std::nullopt;
        const QByteArrayView body = reader.bytes(qsizetype(size - header));
        // The count goes down only on a box of the right name, since && stops before it otherwise:
        // with skipMatches at 1, the second match is returned.
        if (name == type && skipMatches-- == 0)
            return body;
    }
    return std::nullopt;
}

// Goes down one level for each name, taking the first box of that name at each; a missing level
// ends the walk.
std::optional<QByteArrayView> path(QByteArrayView from, std::initializer_list<const char *> types)
{
    std::optional<QByteArrayView> at = from;
    for (const char *type : types) {
        at = child(*at, QByteArrayView(type));
        if (!at)
            return std::nullopt;
    }
    return at;
}

std::optional<Mp4Samples> failed(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<Mp4Samples> Mp4Samples::read(const QByteArray &file, QString *error)
{
    const std::optional<QByteArrayView> moov = child(file, "moov");
    if (!moov)
        return failed(error, QStringLiteral("no movie header (not an MP4 file, or cut short)"));

    // The first track whose handler is video.
    std::optional<QByteArrayView> mdia;
    // Each pass asks for the next "trak" by its index, counted from the start of the movie header.
    // A track without a media box or a handler is passed over, and running out of tracks ends the
    // search.
    for (int i = 0;; ++i) {
        const std::optional<QByteArrayView> trak = child(*moov, "trak", i);
        if (!trak)
            return failed(error, QStringLiteral("no video track"));
        mdia = child(*trak, "mdia");
        const std::optional<QByteArrayView> hdlr = mdia ? child(*mdia, "hdlr") : std::nullopt;
        // The handler's type is in bytes 8 to 11 of the body, hence the size check before slicing.
        if (hdlr && hdlr->size() >= 12 && hdlr->sliced(8, 4) == "vide")
            break;
    }

    Mp4Samples track;
    if (const std::optional<QByteArrayView> mdhd = child(*mdia, "mdhd")) {
        Reader reader(*mdhd);
        const quint8 version = reader.u8();
        // Version 1 stores the creation and modification times as 64 bits each, version 0 as 32
        // bits: 16 or 8 bytes to pass, after the 3 bytes of flags.
        reader.skip(3 + (version == 1 ? 16 : 8));
        track.timescale = reader.u32();
    }
    if (track.timescale == 0)
        return failed(error, QStringLiteral("the video track has no time scale"));

    const std::optional<QByteArrayView> stbl = path(*mdia, {"minf", "stbl"});
    const std::optional<QByteArrayView> stsd = stbl ? child(*stbl, "stsd") : std::nullopt;
    const std::optional<QByteArrayView> stts = stbl ? child(*stbl, "stts") : std::nullopt;
    const std::optional<QByteArrayView> stsc = stbl ? child(*stbl, "stsc") : std::nullopt;
    const std::optional<QByteArrayView> stsz = stbl ? child(*stbl, "stsz") : std::nullopt;
    std::optional<QByteArrayView> chunkOffsets = stbl ? child(*stbl, "stco") : std::nullopt;
    // The 64-bit offsets are looked for only when the 32-bit table is absent; the flag then sets
    // the width of each entry read below.
    const bool wideOffsets = !chunkOffsets && stbl && (chunkOffsets = child(*stbl, "co64"));
    if (!stsd || !stts || !stsc || !stsz || !chunkOffsets)
        return failed(error, QStringLiteral("the video track's sample table is incomplete"));

    {
        // The first sample entry: its type, then a visual entry's width and height.
        Reader reader(*stsd);
        reader.skip(8);   // version, flags, entry count
        reader.skip(4);
        track.codec = reader.bytes(4).toByteArray();
        // Reserved bytes, the data reference index and more reserved bytes come before the
        // picture's width.
        reader.skip(6 + 2 + 16);
        const quint16 width = reader.u16();
        const quint16 height = reader.u16();
        if (!reader.ok())
            return failed(error, QStringLiteral("the video track's sample description is cut short"));
        track.size = QSize(width, height);
    }

    // Sizes.
    Reader sizes(*stsz);
    sizes.skip(4);
    const quint32 sameSize = sizes.u32();
    const quint32 count = sizes.u32();
    // The count is checked before the list is resized, so a damaged one cannot ask for a huge
    // allocation. Without a common size, the table must hold 4 bytes for each sample: 40 for 10
    // samples.
    if (!sizes.ok() || count > maxSamples || (sameSize == 0 && sizes.left() < qint64(count) * 4))
        return failed(error, QStringLiteral("the video track's sample sizes are damaged"));
    track.samples.resize(count);
    for (Sample &sample : track.samples)
        sample.size = sameSize ? sameSize : sizes.u32();

    // Times: runs of samples of one duration.
    Reader times(*stts);
    times.skip(4);
    quint32 runs = times.u32();
    qint64 start = 0;
    quint32 timed = 0;
    // Runs of (3 samples, 512) and (1 sample, 256) give the starts 0, 512, 1024 and 1536. Times
    // beyond the last sample are ignored; too few of them fail the check after the loop.
    while (runs-- > 0 && times.ok() && timed < count) {
        const quint32 samples = times.u32();
        const quint32 delta = times.u32();
        for (quint32 i = 0; i < samples && timed < count && times.ok(); ++i, ++timed) {
            track.samples[timed].start = start;
            track.samples[timed].duration = delta;
            start += delta;
        }
    }
    if (!times.ok() || timed < count)
        return failed(error, QStringLiteral("the video track's sample times are damaged"));

    // Places: the chunks' offsets, and runs of chunks of one number of samples.
    Reader offsets(*chunkOffsets);
    offsets.skip(4);
    const quint32 chunks = offsets.u32();
    // Checked once here for the whole table, so the loop over the chunks can read its offsets
    // without testing each.
    if (!offsets.ok() || offsets.left() < qint64(chunks) * (wideOffsets ? 8 : 4))
        return failed(error, QStringLiteral("the video track's chunk offsets are damaged"));
    Reader chunking(*stsc);
    chunking.skip(4);
    const quint32 entries = chunking.u32();
    if (!chunking.ok() || chunking.left() < qint64(entries) * 12)
        return failed(error, QStringLiteral("the video track's chunk table is damaged"));
    struct Run
    {
        quint32 firstChunk, samples;
    };
    QList<Run> chunkRuns;
    for (quint32 i = 0; i < entries; ++i) {
        const quint32 first = chunking.u32();
        const quint32 samples = chunking.u32();
        // The third field, the chunk's sample description index, is not used: the codec and size
        // come from the first description.
        chunking.skip(4);
        chunkRuns.append({first, samples});
    }
    quint32 placed = 0;
    qsizetype nextRun = 0;
    quint32 perChunk = 0;
    // Chunks are numbered from 1, and a run holds until the first chunk of the next one. With runs
    // (1, 3) and (3, 2) and three chunks, chunks 1 and 2 take 3 samples each and chunk 3 takes 2,
    // 8 in all.
    for (quint32 chunk = 1; chunk <= chunks && placed < count; ++chunk) {
        while (nextRun < chunkRuns.size() && chunkRuns.at(nextRun).firstChunk <= chunk)
            perChunk = chunkRuns.at(nextRun++).samples;
        qint64 at = qint64(wideOffsets ? offsets.u64() : offsets.u32());
        for (quint32 i = 0; i < perChunk && placed < count; ++i, ++placed) {
            Sample &sample = track.samples[placed];
            // A 64-bit offset above the signed range turns negative here. Subtracting from the
            // file's size, rather than adding to the offset, keeps the test from overflowing.
            if (at < 0 || sample.size > file.size() - at)
                return failed(error, QStringLiteral("sample %1 lies outside the file").arg(placed));
            sample.offset = at;
            at += sample.size;
        }
    }
    if (placed < count)
        return failed(error, QStringLiteral("the video track's chunk table places %1 of its %2 samples").arg(placed).arg(count));
    // A sample count of zero is no error in itself: the track then comes back with an empty list.
    return track;
}
