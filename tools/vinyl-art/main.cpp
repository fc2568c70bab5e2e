// orbel-vinyl-art: writes the turntable's images. Deterministic: the same arguments always give
// the same files.
//
//   orbel-vinyl-art app OUTDIR
//       the application's set: the seven record photographs at the geometry of the record-style
//       catalogue, "tape", "gear", "tonearm" (PNG) and "artwork-preview.jpg"
//   orbel-vinyl-art record LOOK WIDTH HEIGHT X Y R LABEL FILE.png
//       one record photograph of LOOK (default, default-white, zebra, ice-ocean, crimson,
//       hot-pink, nebula) in a WIDTH × HEIGHT image, the disc centred on (X, Y) with radius R and
//       a transparent label hole of diameter LABEL × 2R
//   orbel-vinyl-art tape|gear|tonearm FILE.png
//   orbel-vinyl-art preview SIDE FILE.jpg
#include "VinylArt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTextStream>

#include <future>
#include <vector>

namespace {

// The application's records: the disc geometry of each photograph in the style catalogue.
struct AppRecord
{
    const char *file;
    VinylArt::Disc disc;
};

const AppRecord appRecords[] = {
    {"default", {1000, 1000, 499.4, 498.9, 473, 0.37}},
    {"default-white", {1254, 1254, 625, 619.7, 598, 0.37}},
    {"zebra", {1000, 1000, 499.7, 495.4, 478, 0.37}},
    {"ice-ocean", {1254, 1254, 625.9, 620.6, 599, 0.37}},
    {"crimson", {1269, 1240, 632, 611.4, 600.7, 0.37}},
    {"hot-pink", {1254, 1254, 626, 618.7, 600.1, 0.37}},
    {"nebula", {1263, 1246, 629, 618.4, 602.3, 0.37}},
};

constexpr int previewSide = 600;

int fail(const QString &message)
{
    QTextStream(stderr) << "orbel-vinyl-art: " << message << '\n';
    return 1;
}

bool save(const QImage &image, const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImageWriter writer(file);
    if (file.endsWith(QLatin1String(".jpg")))
        writer.setQuality(88);
    else
        writer.setQuality(0);   // for PNG: the strongest compression (lossless all the same)
    if (!writer.write(image)) {
        fail(file + QStringLiteral(": ") + writer.errorString());
        return false;
    }
    return true;
}

int usage()
{
    return fail(QStringLiteral(
        "usage: orbel-vinyl-art app OUTDIR | record LOOK WIDTH HEIGHT X Y R LABEL FILE.png"
        " | tape|gear|tonearm FILE.png | preview SIDE FILE.jpg"));
}

bool number(const QString &text, double *out)
{
    bool ok = false;
    *out = text.toDouble(&ok);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);   // image plug-ins (JPEG) load through it
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.first();

    if (command == QLatin1String("app") && args.size() == 2) {
        const QDir out(args[1]);
        // One thread per image: the build waits for the slowest record only.
        std::vector<std::future<bool>> jobs;
        for (const AppRecord &r : appRecords) {
            jobs.push_back(std::async(std::launch::async, [&out, r] {
                const QString name = QString::fromLatin1(r.file);
                return save(VinylArt::record(name, r.disc), out.filePath(name + QStringLiteral(".png")));
            }));
        }
        jobs.push_back(std::async(std::launch::async, [&out] {
            return save(VinylArt::cassette(), out.filePath(QStringLiteral("tape.png")))
                && save(VinylArt::reelHub(), out.filePath(QStringLiteral("gear.png")))
                && save(VinylArt::tonearm(), out.filePath(QStringLiteral("tonearm.png")))
                && save(VinylArt::sampleCover(previewSide), out.filePath(QStringLiteral("artwork-preview.jpg")));
        }));
        bool ok = true;
        for (auto &job : jobs)
            ok = job.get() && ok;
        return ok ? 0 : 1;
    }
    if (command == QLatin1String("record") && args.size() == 9) {
        if (!VinylArt::isRecordLook(args[1]))
            return fail(QStringLiteral("unknown look %1 (one of %2)").arg(args[1], VinylArt::recordLooks().join(u", ")));
        double values[6];
        for (int i = 0; i < 6; ++i) {
            if (!number(args[2 + i], &values[i]))
                return fail(QStringLiteral("not a number: ") + args[2 + i]);
        }
        const VinylArt::Disc disc{int(values[0]), int(values[1]), values[2], values[3], values[4], values[5]};
        if (disc.width < 1 || disc.height < 1 || disc.width > 8192 || disc.height > 8192 || disc.r <= 0
            || disc.label < 0 || disc.label >= 1)
            return fail(QStringLiteral("sizes out of range"));
        return save(VinylArt::record(args[1], disc), args[8]) ? 0 : 1;
    }
    if (args.size() == 2 && command == QLatin1String("tape"))
        return save(VinylArt::cassette(), args[1]) ? 0 : 1;
    if (args.size() == 2 && command == QLatin1String("gear"))
        return save(VinylArt::reelHub(), args[1]) ? 0 : 1;
    if (args.size() == 2 && command == QLatin1String("tonearm"))
        return save(VinylArt::tonearm(), args[1]) ? 0 : 1;
    if (args.size() == 3 && command == QLatin1String("preview")) {
        const int side = args[1].toInt();
        if (side < 16 || side > 4096)
            return fail(QStringLiteral("side out of range"));
        return save(VinylArt::sampleCover(side), args[2]) ? 0 : 1;
    }
    return usage();
}
