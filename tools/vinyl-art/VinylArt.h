#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Draws the turntable's images: the record photographs (one look per style, at any size and disc
// geometry), the cassette, its reel hub, the tonearm and the sample cover. Everything comes from
// fixed formulas and seeds, so the same arguments always give the same pixels.
namespace VinylArt {

// Where the disc lies in its image, in pixels; `label` is the label's diameter as a fraction of the
// disc's. The label area and everything outside the disc are transparent.
struct Disc
{
    int width = 0;
    int height = 0;
    double x = 0;
    double y = 0;
    double r = 0;
    double label = 0.37;
};

// The record looks, by the name of the image they are drawn for.
QStringList recordLooks();
bool isRecordLook(const QString &look);

QImage record(const QString &look, const Disc &disc);
// 1470 × 1070: reel hubs at (451, 499.5) and (1015, 500.5), radius 98.
QImage cassette();
// 1274 × 1234: hub centre (632, 616), radius 543; turned, its asymmetry shows.
QImage reelHub();
// 1224 × 816: pivot (1039, 390), needle 1009 px to its left.
QImage tonearm();
// A square sample cover.
QImage sampleCover(int side);

} // namespace VinylArt
