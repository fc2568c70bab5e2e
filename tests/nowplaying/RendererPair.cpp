/*
 * Compares what two Qt Quick renderers draw. The test program starts itself again with the
 * software backend, restricted to one test function, and the child saves its picture at a path
 * received through an environment variable. The two pictures are then compared at a quarter of
 * their size, with tolerance for small shifts, giving either a share of differing pixels or an
 * image that shows where they are.
 */
#include "RendererPair.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr char outputVariable[] = "ORBEL_RENDERER_PAIR_OUTPUT";

} // namespace

// Empty in the parent run; in the child, the path where the picture must be saved.
QString RendererPair::childOutput()
{
    return qEnvironmentVariable(outputVariable);
}

QImage RendererPair::grabUnderSoftware(const QString &function, QString *error)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("software.png"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(outputVariable), file);
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    // Two minutes at most; a child that hangs is killed and then waited for, so that no process is
    // left running.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        *error = QStringLiteral("the software run did not end");
        return {};
    }
    // The picture is read into memory here, before the temporary folder goes away on return.
    const QImage image(file);
    if (child.exitCode() != 0 || image.isNull())
        *error = QStringLiteral("the software run failed:\n") + QString::fromLocal8Bit(child.readAll());
    return image;
}

namespace {

QImage reduced(const QImage &image, const QRect &rect)
{
    return image.copy(rect).convertToFormat(QImage::Format_RGB32)
        .scaled(rect.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Whether the pixel (x, y) of `left` lies clearly outside what `right` shows around the same
// place (the range of its neighbours, channel by channel): an edge the other renderer put a pixel
// aside, which blends into its neighbours in the reduced grab, is not a difference.
bool differsAround(const QImage &left, const QImage &right, int x, int y)
{
    const QRgb l = left.pixel(x, y);
    // Starting from reversed extremes lets the first neighbour set both bounds.
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int rx = x + dx, ry = y + dy;
            if (rx < 0 || ry < 0 || rx >= right.width() || ry >= right.height())
                continue;
            const QRgb r = right.pixel(rx, ry);
            const int channels[3] = {qRed(r), qGreen(r), qBlue(r)};
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channels[c]);
                high[c] = std::max(high[c], channels[c]);
            }
        }
    }
    const int channels[3] = {qRed(l), qGreen(l), qBlue(l)};
    for (int c = 0; c < 3; ++c) {
        // With neighbours from 100 to 120, values from 76 to 144 are accepted.
        if (channels[c] < low[c] - 24 || channels[c] > high[c] + 24)
            return true;
    }
    return false;
}

} // namespace

double RendererPair::differingShare(const QImage &a, const QImage &b, const QRect &rect)
{
    // An empty reduced size would make the division at the end a division by zero.
    if ((rect.size() / 4).isEmpty())
        return 0;
    // Both directions are tested below: a line present only in `left` is outside the range of
    // `right`, but the plain pixel of `right` lies within the range around that line.
    const QImage left = reduced(a, rect);
    const QImage right = reduced(b, rect);
    qint64 differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x)
            differing += differsAround(left, right, x, y) || differsAround(right, left, x, y) ? 1 : 0;
    }
    return double(differing) / (qint64(left.width()) * left.height());
}

QImage RendererPair::differences(const QImage &a, const QImage &b)
{
    const QRect whole = a.rect().intersected(b.rect());
    const QImage left = reduced(a, whole);
    const QImage right = reduced(b, whole);
    QImage shown = left;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Maps 0..255 to 192..255, a pale background on which red stands out.
            const int grey = 192 + qGray(left.pixel(x, y)) / 4;
            const bool differing = differsAround(left, right, x, y) || differsAround(right, left, x, y);
            shown.setPixel(x, y, differing ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
        }
    }
    return shown.scaled(whole.size());
}

QImage RendererPair::sideBySide(const QImage &left, const QImage &right)
{
    // The 8 extra columns stay magenta as a separator, as does the space under the shorter image.
    QImage both(left.width() + right.width() + 8, std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::magenta);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + 8, 0, right);
    return both;
}
