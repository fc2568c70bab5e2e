#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The video track of an MP4 file: its coded samples in decoding order, where each lies in the
// file and when it shows. Read from the file's sample tables only (no fragments, no edit lists):
// what a short clip written in one go holds.
struct Mp4Samples
{
    struct Sample
    {
        qint64 offset = 0;
        qint64 size = 0;
        qint64 start = 0;      // in the track's time units
        qint64 duration = 0;
    };

    QByteArray codec;          // the sample entry's four characters: "vp09", "avc1"...
    QSize size;                // the track's picture size
    quint32 timescale = 0;     // time units per second
    QList<Sample> samples;

    qint64 milliseconds(qint64 units) const { return timescale ? units * 1000 / timescale : 0; }
    QByteArrayView bytes(const QByteArray &file, const Sample &sample) const
    {
        return QByteArrayView(file).sliced(sample.offset, sample.size);
    }

    // The first video track of `file`, or nothing with `error` saying what is wrong. Every sample
    // it gives lies within the file.
    static std::optional<Mp4Samples> read(const QByteArray &file, QString *error = nullptr);
};
