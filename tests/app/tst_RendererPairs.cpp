// Every main view drawn by both renderers, side by side: the real application driven through its
// automation channel with ORBEL_RENDERER=software and then =hardware (the listen page, a
// playlist's page, the now-playing panel with each record style, the settings page, full-screen
// lyrics, the four onboarding steps), and the widget's host in its three sizes. Each pair is saved
// under build/artifacts/screenshots/renderers/ (the two pictures and the two side by side with
// their differences) and compared: a cover, a record, a shadow or a rounded corner that one
// renderer draws and the other does not is a region of difference larger than what the two
// renderers' own ways of smoothing edges and text leave.

#include "common/AppFixture.h"
#include "common/BuildPaths.h"
#include "common/Screenshots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QStringList renderers{QStringLiteral("software"), QStringLiteral("hardware")};
const QStringList vinylStyles{QStringLiteral("classic"), QStringLiteral("white"), QStringLiteral("artwork"),
                              QStringLiteral("zebra"), QStringLiteral("ice-ocean"), QStringLiteral("crimson"),
                              QStringLiteral("hot-pink"), QStringLiteral("nebula"), QStringLiteral("tape")};
const QStringList widgetSizes{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large")};

QString pairsFolder()
{
    const QString dir = screenshotFolder() + QStringLiteral("/renderers");
    QDir().mkpath(dir);
    return dir;
}

QString picturePath(const QString &view, const QString &renderer)
{
    return pairsFolder() + QStringLiteral("/%1-%2.png").arg(view, renderer);
}

// The views each scenario saves, in the order the pairs are compared.
QStringList mainViews()
{
    QStringList views{QStringLiteral("listen"), QStringLiteral("collection")};
    for (const QString &style : vinylStyles)
        views << QStringLiteral("panel-") + style;
    views << QStringLiteral("settings") << QStringLiteral("lyrics");
    return views;
}

const QStringList onboardingViews{QStringLiteral("onboarding-name"), QStringLiteral("onboarding-services"),
                                  QStringLiteral("onboarding-vinyl"), QStringLiteral("onboarding-ready")};

// How far two pictures of one view drawn by the two renderers are apart. Both are averaged over
// blocks of 4 × 4 pixels, which evens out the renderers' different smoothing of edges and text; a
// block differs when one of its colour channels differs by more than `level` however the second
// picture is moved by up to a pixel each way (the renderers round some edges and circles to
// neighbouring pixels: a play button one pixel to the right is the same button). Neighbouring
// differing blocks make a region; the largest region, in blocks, is the measure.
struct Difference
{
    int largestRegion = 0;       // blocks
    QRect where;                 // in pixels
    int differingBlocks = 0;
    QImage map;                  // the differing blocks in red over the first picture, faded
};

constexpr int block = 4;
constexpr int level = 24;
// Once a pixel's move is allowed for, smoothing leaves no block apart and text at most two side by
// side (glyphs placed on other fractions of a pixel), while a missing rounded corner of a card or a
// large cover (16 pixels of radius) leaves a region of three or more at each corner, and a missing
// shadow or cover tens to hundreds (see `comparison`). A smaller corner of 10 pixels leaves one
// block: that is below what this measure tells from text.
constexpr int regionLimit = 2;

Difference compare(const QImage &first, const QImage &second)
{
    Difference out;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    const int columns = a.width() / block;
    const int rows = a.height() / block;
    QList<bool> differs(qsizetype(columns) * rows, false);
    // The block's channel sums in a picture, its pixels moved by (dx, dy) and kept inside.
    const auto blockSums = [](const QImage &image, int bx, int by, int dx, int dy, int sums[3]) {
        sums[0] = sums[1] = sums[2] = 0;
        for (int y = by * block; y < (by + 1) * block; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(std::clamp(y + dy, 0, image.height() - 1)));
            for (int x = bx * block; x < (bx + 1) * block; ++x) {
                const QRgb pixel = line[std::clamp(x + dx, 0, image.width() - 1)];
                sums[0] += qRed(pixel), sums[1] += qGreen(pixel), sums[2] += qBlue(pixel);
            }
        }
    };
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < columns; ++bx) {
            int first[3];
            blockSums(a, bx, by, 0, 0, first);
            int closest = INT_MAX;
            for (int dy = -1; dy <= 1 && closest > level; ++dy) {
                for (int dx = -1; dx <= 1 && closest > level; ++dx) {
                    int second[3];
                    blockSums(b, bx, by, dx, dy, second);
                    int worst = 0;
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(first[c] - second[c]) / (block * block));
                    closest = std::min(closest, worst);
                }
            }
            differs[qsizetype(by) * columns + bx] = closest > level;
        }
    }
    // Regions of neighbouring differing blocks (eight neighbours).
    QList<int> region(differs.size(), 0);
    int label = 0;
    for (qsizetype start = 0; start < differs.size(); ++start) {
        if (!differs[start] || region[start])
            continue;
        ++label;
        QList<qsizetype> stack{start};
        region[start] = label;
        int size = 0;
        QRect bounds;
        while (!stack.isEmpty()) {
            const qsizetype at = stack.takeLast();
            ++size;
            const int bx = int(at % columns), by = int(at / columns);
            bounds |= QRect(bx * block, by * block, block, block);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = bx + dx, ny = by + dy;
                    if (nx < 0 || ny < 0 || nx >= columns || ny >= rows)
                        continue;
                    const qsizetype next = qsizetype(ny) * columns + nx;
                    if (differs[next] && !region[next]) {
                        region[next] = label;
                        stack.append(next);
                    }
                }
            }
        }
        out.differingBlocks += size;
        if (size > out.largestRegion) {
            out.largestRegion = size;
            out.where = bounds;
        }
    }
    out.map = a.copy();
    QPainter painter(&out.map);
    painter.fillRect(out.map.rect(), QColor(255, 255, 255, 150));
    for (qsizetype i = 0; i < differs.size(); ++i) {
        if (differs[i])
            painter.fillRect(QRect(int(i % columns) * block, int(i / columns) * block, block, block), QColor(220, 0, 0));
    }
    if (out.largestRegion > 0) {
        painter.setPen(QPen(QColor(0, 0, 220), 2));
        painter.drawRect(out.where.adjusted(-3, -3, 3, 3));
    }
    return out;
}

// The two pictures and their difference map side by side, with their renderers' names above.
QImage sideBySide(const QImage &software, const QImage &hardware, const QImage &map)
{
    const int gap = 12, caption = 28;
    const int width = software.width() + hardware.width() + map.width() + 2 * gap;
    const int height = std::max({software.height(), hardware.height(), map.height()}) + caption;
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&out);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    int x = 0;
    const std::pair<const QImage *, const char *> parts[] = {
        {&software, "software scene graph"}, {&hardware, "hardware path"}, {&map, "differences"}};
    for (const auto &[image, name] : parts) {
        painter.drawText(QRect(x, 0, image->width(), caption), Qt::AlignCenter, QLatin1String(name));
        painter.drawImage(x, caption, *image);
        x += image->width() + gap;
    }
    return out;
}

// The top-level window of a process on the X server, once it is mapped.
std::optional<xcb_window_t> windowOf(xcb_connection_t *connection, qint64 pid)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<xcb_window_t> found;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        if (property && xcb_get_property_value_length(property) == 4 && attributes
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && *static_cast<const uint32_t *>(xcb_get_property_value(property)) == uint32_t(pid))
            found = children[i];
        free(property);
        free(attributes);
    }
    free(tree);
    return found;
}

// The window's picture as the X server holds it (nothing overlaps it: it is alone on the screen).
QImage grabX(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return {};
    const int width = geometry->width, height = geometry->height;
    free(geometry);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage image;
    if (xcb_get_image_data_length(reply) >= width * height * 4)
        image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
    free(reply);
    return image;
}

// Whether every pixel of the picture has the same colour.
bool uniform(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

} // namespace

class RendererPairsTest : public AppFixture
{
    Q_OBJECT

private slots:
    void comparison_data();
    void comparison();
    void initTestCase();
    void mainWindow_data();
    void mainWindow();
    void onboarding_data();
    void onboarding();
    void pairsMatch_data();
    void pairsMatch();

private:
    void widgetHosts(AppRun &app);
};

// The measure itself, on pictures drawn here: what a renderer's rounding does passes, what a lost
// corner, cover or shadow does fails.
void RendererPairsTest::comparison_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("alike");
    QTest::newRow("the same") << "same" << true;
    QTest::newRow("moved by a pixel") << "moved" << true;
    QTest::newRow("square corners") << "square" << false;
    QTest::newRow("text one pixel wider") << "wider text" << true;
    QTest::newRow("no cover") << "no cover" << false;
    QTest::newRow("no shadow") << "no shadow" << false;
}

void RendererPairsTest::comparison()
{
    QFETCH(QString, second);
    QFETCH(bool, alike);
    // A 120-pixel cover with 16-pixel corners and a soft shadow on a light page, and a title.
    const auto draw = [](const QString &variant) {
        QImage image(240, 200, QImage::Format_RGB32);
        image.fill(QColor(0xf4, 0xf4, 0xf5));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QPointF at = variant == QLatin1String("moved") ? QPointF(61, 41) : QPointF(60, 40);
        if (variant != QLatin1String("no shadow")) {
            for (int ring = 12; ring > 0; --ring) {
                painter.setBrush(QColor(0, 0, 0, 6));
                painter.drawRoundedRect(QRectF(at + QPointF(-ring / 2.0, 6 - ring / 2.0), QSizeF(120 + ring, 120 + ring)), 16 + ring, 16 + ring);
            }
        }
        if (variant != QLatin1String("no cover")) {
            painter.setBrush(QColor(0x7c, 0x2d, 0x12));
            const QRectF cover(at, QSizeF(120, 120));
            if (variant == QLatin1String("square"))
                painter.drawRect(cover);
            else
                painter.drawRoundedRect(cover, 16, 16);
        }
        QFont font;
        font.setPixelSize(13);
        font.setLetterSpacing(QFont::AbsoluteSpacing, variant == QLatin1String("wider text") ? 0.12 : 0);
        painter.setFont(font);
        painter.setPen(QColor(0x18, 0x18, 0x1b));
        painter.drawText(QPointF(60, 185), QStringLiteral("Apple Music"));
        return image;
    };
    const Difference difference = compare(draw(QStringLiteral("same")), draw(second));
    QCOMPARE(difference.largestRegion <= regionLimit, alike);
}

void RendererPairsTest::initTestCase()
{
    for (const QString &name : QDir(pairsFolder()).entryList({QStringLiteral("*.png")}))
        QFile::remove(pairsFolder() + u'/' + name);
}

void RendererPairsTest::mainWindow_data()
{
    QTest::addColumn<QString>("renderer");
    for (const QString &renderer : renderers)
        QTest::newRow(qPrintable(renderer)) << renderer;
}

// The listen page, a playlist's page, the panel with a paused track on each record style, the
// settings page and the full-screen lyrics, at rest (motion reduced), light, in French.
void RendererPairsTest::mainWindow()
{
    QFETCH(QString, renderer);
    standin().setSettings(QJsonObject{{"newDeviceProviders", QJsonArray{"deezer"}}});
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}, {"language", "fr"}, {"reduceMotion", true}},
               {QStringLiteral("ORBEL_RENDERER=") + renderer, QStringLiteral("ORBEL_COLOR_SCHEME=light"),
                QStringLiteral("ORBEL_REDUCE_MOTION=1"), QStringLiteral("ORBEL_STEADY_CARET=1")});
    QVERIFY(app.started());
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.stderrText().constData());
    app.send("renderer");
    const QByteArray drawing = app.waitFor("renderer", 10000);
    QVERIFY2(drawing.startsWith("renderer " + renderer.toUtf8()), drawing.constData());
    QVERIFY(app.libraryLoaded());

    QVERIFY(app.clickWhenShown("navListen"));
    QVERIFY(!app.grabSettled(picturePath(QStringLiteral("listen"), renderer)).isNull());
    QVERIFY(app.clickWhenShown("playlistRow"));
    QVERIFY(!app.grabSettled(picturePath(QStringLiteral("collection"), renderer)).isNull());

    // A track of the liked songs, paused once it plays: its cover on the record, the tonearm
    // lifted, nothing turning.
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));
    QVERIFY2(app.waitShown("sourceBadge"), "nothing played");
    QVERIFY(app.clickWhenShown("panelPlayButton"));
    for (const QString &style : vinylStyles) {
        app.send("vinyl " + style.toUtf8());
        QCOMPARE(app.waitFor("vinyl", 5000), "vinyl " + style.toUtf8());
        QVERIFY(!app.grabSettled(picturePath(QStringLiteral("panel-") + style, renderer)).isNull());
    }
    app.send("vinyl classic");
    app.waitFor("vinyl", 5000);

    app.send("key Ctrl+,");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QVERIFY(app.waitShown("settingsPage"));
    QVERIFY(!app.grabSettled(picturePath(QStringLiteral("settings"), renderer)).isNull());

    app.send("lyrics");
    QCOMPARE(app.waitFor("lyrics", 5000), QByteArray("lyrics"));
    QVERIFY(!app.grabSettled(picturePath(QStringLiteral("lyrics"), renderer)).isNull());

    // The widget reads the paused track the app stored; its host runs alone on the screen.
    if (renderer == renderers.last()) {
        app.send("quit");
        app.waitFor("never", 15000);
        widgetHosts(app);
    }
}

// The widget's host, in each size and under each renderer, showing the paused track the app left
// in its app-group store (the cover from the stand-in).
void RendererPairsTest::widgetHosts(AppRun &app)
{
    const QString host = BuildPaths::buildDir() + QStringLiteral("/bin/orbel-widget-host");
    QVERIFY(QFile::exists(host));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QVERIFY(connection && !xcb_connection_has_error(connection));
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    for (const QString &size : widgetSizes) {
        for (const QString &renderer : renderers) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), app.configFolder());
            env.insert(QStringLiteral("ORBEL_RENDERER"), renderer);
            env.insert(QStringLiteral("ORBEL_COLOR_SCHEME"), QStringLiteral("light"));
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            process.setProcessEnvironment(env);
            process.start(host, {QStringLiteral("--placement"), QStringLiteral("pairs-") + size,
                                 QStringLiteral("--size"), size});
            QVERIFY(process.waitForStarted(10000));
            const auto stop = qScopeGuard([&process] {
                process.terminate();
                if (!process.waitForFinished(5000))
                    process.kill();
                process.waitForFinished(2000);
            });
            std::optional<xcb_window_t> window;
            QElapsedTimer waited;
            waited.start();
            while (!window && waited.elapsed() < 20000) {
                QTest::qWait(100);
                window = windowOf(connection, process.processId());
            }
            QVERIFY2(window, "the widget's host showed no window");
            // Settled: the first frame is there (a window not yet drawn reads as one colour), the
            // cover has come, and two grabs in a row agree.
            QImage previous, image;
            for (int attempt = 0; attempt < 40; ++attempt) {
                QTest::qWait(attempt == 0 ? 1500 : 500);
                image = grabX(connection, *window);
                QVERIFY(!image.isNull());
                if (uniform(image))
                    continue;
                if (image == previous)
                    break;
                previous = image;
            }
            QVERIFY2(!uniform(image), "the widget's host drew nothing");
            QVERIFY(image.save(picturePath(QStringLiteral("widget-") + size, renderer)));
        }
    }
}

void RendererPairsTest::onboarding_data()
{
    mainWindow_data();
}

// The four steps of the first run, each once its entrance has played.
void RendererPairsTest::onboarding()
{
    QFETCH(QString, renderer);
    AppRun app(standin(), QJsonObject{{"language", "fr"}, {"reduceMotion", true}},
               {QStringLiteral("ORBEL_RENDERER=") + renderer, QStringLiteral("ORBEL_COLOR_SCHEME=light"),
                QStringLiteral("ORBEL_REDUCE_MOTION=1"), QStringLiteral("ORBEL_STEADY_CARET=1")});
    QVERIFY(app.started());
    QVERIFY2(!app.waitFor("view onboarding", 60000).isEmpty(), app.views().join(' ').constData());
    QVERIFY(app.waitShown("nameField"));
    // The field takes the focus a moment after the step shows, and its caret is in the picture:
    // both runs wait for it, in a window made active by a key that nothing answers.
    app.send("key F24");
    QCOMPARE(app.waitFor("key", 5000), QByteArray("keyed"));
    QVERIFY2(app.waitValue("nameField", "activeFocus", "true"), "the name field took no focus");
    QVERIFY(!app.grabSettled(picturePath(onboardingViews[0], renderer)).isNull());
    QVERIFY(app.clickWhenShown("nameField"));
    QVERIFY(app.typeAndReturn("Lea"));
    QVERIFY2(app.waitShown("step2"), "the services step did not show");
    QVERIFY(!app.grabSettled(picturePath(onboardingViews[1], renderer)).isNull());
    QVERIFY(app.clickWhenShown("servicesLater"));
    QVERIFY2(app.waitShown("step3"), "the vinyl step did not show");
    QVERIFY(!app.grabSettled(picturePath(onboardingViews[2], renderer)).isNull());
    QVERIFY(app.clickWhenShown("vinylContinue"));
    QVERIFY2(app.waitShown("step4"), "the ready step did not show");
    QVERIFY(!app.grabSettled(picturePath(onboardingViews[3], renderer)).isNull());
}

void RendererPairsTest::pairsMatch_data()
{
    QTest::addColumn<QString>("view");
    QStringList views = mainViews() + onboardingViews;
    for (const QString &size : widgetSizes)
        views << QStringLiteral("widget-") + size;
    for (const QString &view : views)
        QTest::newRow(qPrintable(view)) << view;
}

// Each view's two pictures agree but for smoothing: no region of difference a lost cover,
// record, shadow or corner would make.
void RendererPairsTest::pairsMatch()
{
    QFETCH(QString, view);
    const QImage software(picturePath(view, renderers[0]));
    const QImage hardware(picturePath(view, renderers[1]));
    QVERIFY2(!software.isNull() && !hardware.isNull(), "a picture of the pair was not made (see the tests above)");
    QCOMPARE(software.size(), hardware.size());
    const Difference difference = compare(software, hardware);
    QVERIFY(sideBySide(software, hardware, difference.map).save(pairsFolder() + u'/' + view + QStringLiteral(".png")));
    QVERIFY2(difference.largestRegion <= regionLimit,
             qPrintable(QStringLiteral("the renderers differ over %1 blocks of %2 px around (%3, %4, %5 × %6) px; %7 "
                                       "blocks differ in all (renderers/%8.png)")
                            .arg(difference.largestRegion).arg(block)
                            .arg(difference.where.x()).arg(difference.where.y())
                            .arg(difference.where.width()).arg(difference.where.height())
                            .arg(difference.differingBlocks).arg(view)));
}

QTEST_MAIN(RendererPairsTest)
#include "tst_RendererPairs.moc"
