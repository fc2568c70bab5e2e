// Every record style on the turntable, drawn by both of Qt Quick's renderers: the software scene
// graph (which draws no shader effect) must show the same records, covers, labels, tonearms and
// shadows as the hardware path. Saves both grabs side by side for people to look at
// (build/artifacts/screenshots/turntables-renderers.png). Also what a turntable draws at rest
// (nothing) and while its record turns (the record alone).
#include "RendererPair.h"
#include "common/Screenshots.h"
#include "common/Standin.h"
#include "common/ViewWindow.h"

#include "design/Theme.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

constexpr int cellWidth = 300;
constexpr int cellHeight = 270;
constexpr int columns = 4;

struct Cell
{
    const char *style;
    bool cover;
    const char *provider;
};

// Each style with a cover; then labels and the cover-made record without one, where the
// service's gradient shows.
constexpr Cell cells[] = {
    {"classic", true, "deezer"}, {"white", true, "spotify"}, {"artwork", true, "deezer"}, {"zebra", true, "apple_music"},
    {"ice-ocean", true, "deezer"}, {"crimson", true, "spotify"}, {"hot-pink", true, "deezer"}, {"nebula", true, "apple_music"},
    {"tape", true, "deezer"}, {"classic", false, "spotify"}, {"artwork", false, "apple_music"}, {"artwork", false, ""},
};
constexpr int cellCount = int(std::size(cells));

// The software scene graph says, for each frame, the region it painted again (the nodes that
// changed and whatever they overlap). Collected here, one bounding rectangle a frame.
constexpr char rendererCategory[] = "qt.scenegraph.softwarecontext.renderer";
QMutex repaintsMutex;
QList<QRect> repaints;
QtMessageHandler previousHandler = nullptr;

void collectRepaints(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!context.category || qstrcmp(context.category, rendererCategory) != 0) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    // "render QRegion(x,y wxh) …", or with several rectangles "QRegion(size=n, bounds=(x,y wxh) - […])".
    static const QRegularExpression rect(QStringLiteral(R"(QRegion\((?:size=\d+, bounds=\()?(-?\d+),(-?\d+) (\d+)x(\d+))"));
    const QRegularExpressionMatch match = rect.match(message);
    if (!match.hasMatch())
        return;
    const QMutexLocker locker(&repaintsMutex);
    repaints.append(QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()));
}

} // namespace

class TurntableLooksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsLookAlikeUnderBothRenderers();
    // Run by the test above in a second process, under the software scene graph.
    void grabRecords();
    void restingTurntableDrawsNothing_data();
    void restingTurntableDrawsNothing();
    void turningRecordRepaintsItselfAlone_data();
    void turningRecordRepaintsItselfAlone();
    // Run by the test above in a second process, under the software scene graph, for one style.
    void repaintsWhileTurning_data() { turningRecordRepaintsItselfAlone_data(); }
    void repaintsWhileTurning();

private:
    QImage grabOnceSettled();

    std::unique_ptr<Standin> m_standin;
};

void TurntableLooksTest::initTestCase()
{
    Theme::registerFonts();
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
}

QImage TurntableLooksTest::grabOnceSettled()
{
    QByteArray qml = "Rectangle {\n  color: \"white\"\n";
    const QString art = m_standin->url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/looks-%1/600x600.png");
    for (int i = 0; i < cellCount; ++i) {
        const Cell &cell = cells[i];
        qml += QStringLiteral("  TurntableView { x: %1; y: %2; width: %3; height: %4; vinyl: VinylStyle.named(\"%5\");"
                              " cover: \"%6\"; provider: \"%7\"; playing: true; spinning: false; progress: 0.3 }\n")
                   .arg((i % columns) * cellWidth + 10).arg((i / columns) * cellHeight + 8)
                   .arg(cellWidth - 20).arg(cellHeight - 16)
                   .arg(QLatin1String(cell.style), cell.cover ? art.arg(i) : QString(), QLatin1String(cell.provider))
                   .toUtf8();
    }
    qml += "}\n";
    auto views = std::make_unique<ViewWindow>();
    if (!views->isExposed() || !views->make(qml, QSize(columns * cellWidth, (cellCount + columns - 1) / columns * cellHeight)))
        return {};
    // Covers load and the tonearm swings onto the record: grab once two grabs a moment apart agree.
    QImage last;
    for (int i = 0; i < 60; ++i) {
        QTest::qWait(250);
        QImage now = views->window()->grabWindow();
        if (!last.isNull() && now == last)
            return now;
        last = std::move(now);
    }
    return last;
}

void TurntableLooksTest::grabRecords()
{
    const QString output = RendererPair::childOutput();
    if (output.isEmpty())
        QSKIP("run by recordsLookAlikeUnderBothRenderers under the software renderer");
    const QImage image = grabOnceSettled();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(output));
}

void TurntableLooksTest::recordsLookAlikeUnderBothRenderers()
{
    if (!RendererPair::childOutput().isEmpty())
        QSKIP("the software run grabs only");
    const QImage hardware = grabOnceSettled();
    QVERIFY(!hardware.isNull());
    QString error;
    const QImage software = RendererPair::grabUnderSoftware(QStringLiteral("grabRecords"), &error);
    QVERIFY2(!software.isNull(), qPrintable(error));
    const QString dir = screenshotFolder();
    RendererPair::sideBySide(hardware, software).save(dir + QStringLiteral("/turntables-renderers.png"));
    RendererPair::differences(hardware, software).save(dir + QStringLiteral("/turntables-renderers-differences.png"));
    QCOMPARE(software.size(), hardware.size());

    QStringList differing;
    for (int i = 0; i < cellCount; ++i) {
        const QRect rect((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight);
        const double share = RendererPair::differingShare(hardware, software, rect);
        if (share > 0.01)
            differing.append(QStringLiteral("%1%2 %3 %").arg(QLatin1String(cells[i].style),
                                                            cells[i].cover ? QString() : QStringLiteral(" without a cover"))
                                 .arg(100 * share, 0, 'f', 1));
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral(", "))));
}

void TurntableLooksTest::restingTurntableDrawsNothing_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("a photograph") << "zebra";
    QTest::newRow("the cover-made record") << "artwork";
    QTest::newRow("the cassette") << "tape";
}

// A paused record and a tonearm at rest ask for no frame at all; a turning record does.
void TurntableLooksTest::restingTurntableDrawsNothing()
{
    if (!RendererPair::childOutput().isEmpty())
        QSKIP("the software run grabs only");
    QFETCH(QString, style);
    const QString cover = m_standin->url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/resting/600x600.png");
    ViewWindow views;
    QVERIFY(views.isExposed());
    QQuickItem *turntable = views.make(QStringLiteral("TurntableView { vinyl: VinylStyle.named(\"%1\"); cover: \"%2\";"
                                                      " provider: \"deezer\"; playing: false; progress: 0.4 }")
                                           .arg(style, cover).toUtf8(),
                                       QSize(320, 272));
    QVERIFY(turntable);
    // Everything loaded and drawn: a whole second without a frame.
    QSignalSpy frames(views.window(), &QQuickWindow::frameSwapped);
    int quiet = 0;
    for (int i = 0; i < 80 && quiet < 4; ++i) {
        frames.clear();
        QTest::qWait(250);
        quiet = frames.isEmpty() ? quiet + 1 : 0;
    }
    QCOMPARE(quiet, 4);

    turntable->setProperty("playing", true);
    turntable->setProperty("spinning", true);
    frames.clear();
    QTest::qWait(1000);
    QVERIFY2(frames.size() > 10, qPrintable(QString::number(frames.size())));
    turntable->setProperty("playing", false);
    turntable->setProperty("spinning", QVariant());
}

void TurntableLooksTest::turningRecordRepaintsItselfAlone_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("turning");
    QTest::newRow("a photograph") << "zebra" << "face";
    QTest::newRow("the cover-made record") << "artwork" << "face";
    QTest::newRow("a plain record: its middle") << "classic" << "middle";
}

// While a record turns under the software scene graph, each frame paints again the square the
// turned record covers (the turned middle of a plain record), centred on it, and nothing else: not
// its shadow, the sheen or the grooves over it, the tonearm or the window around. Saves where it painted, in red over the view
// (build/artifacts/screenshots/turntable-repaints-<style>.png).
void TurntableLooksTest::turningRecordRepaintsItselfAlone()
{
    if (!RendererPair::childOutput().isEmpty())
        QSKIP("the software run checks its own frames");
    QFETCH(QString, style);
    QString error;
    const QImage repainted = RendererPair::grabUnderSoftware(QStringLiteral("repaintsWhileTurning:") + QLatin1String(QTest::currentDataTag()), &error);
    QVERIFY2(!repainted.isNull(), qPrintable(error));
    repainted.save(screenshotFolder() + QStringLiteral("/turntable-repaints-%1.png").arg(style));
}

void TurntableLooksTest::repaintsWhileTurning()
{
    const QString output = RendererPair::childOutput();
    if (output.isEmpty())
        QSKIP("run by turningRecordRepaintsItselfAlone under the software renderer");
    QFETCH(QString, style);
    QFETCH(QString, turning);

    const QString cover = m_standin->url(QStringLiteral("backend")).toString() + QStringLiteral("/media/art/turning/600x600.png");
    ViewWindow views;
    QVERIFY(views.isExposed());
    QVERIFY(views.make(QStringLiteral("Rectangle { color: \"white\"; TurntableView { objectName: \"turntable\"; x: 80; y: 64;"
                                      " width: 320; height: 272; vinyl: VinylStyle.named(\"%1\"); cover: \"%2\"; provider: \"deezer\";"
                                      " playing: true; spinning: false; progress: 0.4 } }")
                           .arg(style, cover).toUtf8(),
                       QSize(480, 400)));
    QQuickItem *turntable = views.find(QStringLiteral("turntable"));
    QQuickItem *face = views.find(turning);
    QVERIFY(turntable && face);

    // The cover and the prepared images in, the tonearm on the record: a whole second without a frame.
    QSignalSpy frames(views.window(), &QQuickWindow::frameSwapped);
    int quiet = 0;
    for (int i = 0; i < 80 && quiet < 4; ++i) {
        frames.clear();
        QTest::qWait(250);
        quiet = frames.isEmpty() ? quiet + 1 : 0;
    }
    QCOMPARE(quiet, 4);
    const QImage still = views.window()->grabWindow();

    previousHandler = qInstallMessageHandler(collectRepaints);
    QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(QLatin1String(rendererCategory)));
    turntable->setProperty("spinning", true);
    QTest::qWait(1000);
    QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=false").arg(QLatin1String(rendererCategory)));
    qInstallMessageHandler(previousHandler);
    const QList<QRect> painted = [] {
        const QMutexLocker locker(&repaintsMutex);
        return repaints;
    }();

    QImage shown = still.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter painter(&shown);
        for (const QRect &rect : painted)
            painter.fillRect(rect, QColor(255, 0, 0, 24));
    }
    QVERIFY(shown.save(output));

    QVERIFY2(painted.size() > 10, qPrintable(QString::number(painted.size())));
    // The turned square's bounds: centred on the record, at most its diagonal wide.
    const QPointF centre = face->mapToScene(QPointF(face->width() / 2, face->height() / 2));
    const double widest = face->width() * std::sqrt(2.0) + 2;
    for (const QRect &rect : painted) {
        const QPointF middle = QRectF(rect).center();
        QVERIFY2(std::abs(middle.x() - centre.x()) <= 1.5 && std::abs(middle.y() - centre.y()) <= 1.5
                     && rect.width() <= widest && rect.height() <= widest,
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4 around a record at %5,%6 of %7")
                                .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                .arg(centre.x()).arg(centre.y()).arg(face->width())));
    }
}

QTEST_MAIN(TurntableLooksTest)
#include "tst_TurntableLooks.moc"
