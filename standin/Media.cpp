/*
 * Draws PNG pictures and synthesizes WAV tunes entirely in memory, with no image or audio library.
 * Both start from the SHA-256 digest of the seed, whose bytes pick colours, shape and notes, so
 * the same seed and size give the same result on every call. The small helpers write the integers,
 * checksums and chunks the two formats need: big-endian for PNG, little-endian for WAV.
 */
#include "Media.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>
#include <cmath>

namespace {

QByteArray digest(const QString &seed) { return QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256); }

// The CRC-32 that PNG requires, one table lookup per byte. The register starts with all bits set
// and is inverted at the end, so empty input gives 0.
quint32 crc32(const QByteArray &data)
{
    // Filled on the first call only; C++ makes this initialization run once even when several
    // threads arrive together.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    // The length counts the data alone, while the checksum below also covers the four type
    // letters. Readers reject a chunk that mixes these up.
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    appendBigEndian(out, crc32(typed));
}

void appendLittleEndian(QByteArray &out, quint32 value, int size)
{
    // Lowest byte first, and bytes beyond `size` are dropped: 22050 (0x5622) in two bytes becomes
    // 22 56.
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

namespace Media {

QByteArray png(const QString &seed, int width, int height)
{
    const QByteArray d = digest(seed);
    const int r1 = quint8(d[0]), g1 = quint8(d[1]), b1 = quint8(d[2]);
    // Halved to 0..127, so the gradient tends towards a darker corner at the bottom right.
    const int r2 = quint8(d[3]) / 2, g2 = quint8(d[4]) / 2, b2 = quint8(d[5]) / 2;
    // The centre lies between 30% and about 70% of each side, and the radius is 18% to 39% of the
    // shorter side. The disc can reach past an edge, where it is simply cut off.
    const double cx = width * (0.3 + quint8(d[6]) / 640.0), cy = height * (0.3 + quint8(d[7]) / 640.0);
    const double radius = std::min(width, height) * (0.18 + quint8(d[8]) / 1200.0);

    QByteArray raw;
    // Three bytes per pixel plus one filter byte per row: 100 x 50 needs 301 * 50 = 15050.
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append(char(0));  // no filter
        for (int x = 0; x < width; ++x) {
            const double t = double(x + y) / double(width + height);
            int r = int(r1 + (r2 - r1) * t), g = int(g1 + (g2 - g1) * t), b = int(b1 + (b2 - b1) * t);
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy < radius * radius) {
                // Inverts and lightens the gradient inside the disc. Results stay within 170..255,
                // for example 90 becomes 225.
                r = 255 - r / 3;
                g = 255 - g / 3;
                b = 255 - b / 3;
            }
            raw.append(char(r)).append(char(g)).append(char(b));
        }
    }
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));  // 8-bit RGB

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", qCompress(raw, 6).mid(4));  // qCompress prefixes the zlib stream with its length
    appendChunk(out, "IEND", {});
    return out;
}

QByteArray wav(const QString &seed, int seconds)
{
    constexpr int rate = 22050;
    static const double scale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
    const QByteArray d = digest(seed);
    // Zero or negative seconds still give one second of sound.
    const int samples = rate * std::max(1, seconds);
    const int noteLength = rate / 2;

    QByteArray pcm;
    pcm.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        const int note = i / noteLength;
        // One digest byte per half-second note, reduced to one of the eight pitches: a byte of 91
        // gives index 3, 392.00 Hz. The digest has 32 bytes, so the tune repeats after 16 seconds.
        const double frequency = scale[quint8(d[note % d.size()]) % 8];
        const int within = i % noteLength;
        // Short fades at both ends of each note keep the tune free of clicks.
        const double envelope = std::min({1.0, within / 400.0, (noteLength - within) / 400.0});
        // The envelope rises from 0 to 1 over 400 samples, about 18 ms. The factor 0.35 keeps the
        // peaks well below full scale.
        const double value = std::sin(2 * M_PI * frequency * i / rate) * 0.35 * envelope;
        // 8-bit WAV samples are unsigned with silence at 128; here they stay within 84..172.
        pcm.append(char(quint8(128 + int(value * 127))));
    }

    QByteArray out("RIFF");
    // The RIFF size leaves out its own 8 leading bytes, so it is the 44-byte header minus 8 plus
    // the samples: 22086 for one second. The sample count is always even, so no padding byte is
    // needed.
    appendLittleEndian(out, quint32(36 + pcm.size()), 4);
    out.append("WAVEfmt ");
    appendLittleEndian(out, 16, 4);
    appendLittleEndian(out, 1, 2);      // PCM
    appendLittleEndian(out, 1, 2);      // mono
    appendLittleEndian(out, rate, 4);
    appendLittleEndian(out, rate, 4);   // bytes per second
    appendLittleEndian(out, 1, 2);      // block align
    appendLittleEndian(out, 8, 2);      // bits per sample
    out.append("data");
    appendLittleEndian(out, quint32(pcm.size()), 4);
    out.append(pcm);
    return out;
}

} // namespace Media
