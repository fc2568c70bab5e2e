// The avatar benchmark's program (bench/avatar.sh runs it; not part of CI): one window with one
// moving avatar and nothing else, the renderer chosen as the application chooses it, measuring the
// processor time of its own process over a span once the avatar has run for a while.
//
//   bench_avatar_window avatar|square [seconds] [side]
//
// "avatar" shows the generated avatar moving (30 frames a second) at `side` pixels (28, as in the
// head bar). "square", the reference, shows a square of the same side whose colour changes on a
// beat of the same rate: what the same window costs to repaint that square 30 times a second with
// nothing to compute. Prints "cpu_pct=<share of one core> frames=<frames swapped>
// renderer=<software|hardware>".

#include "design/BeatTimer.h"
#include "design/Wispling.h"
#include "rendering/RendererChoice.h"

#include <QColor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

double processCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
}

// A square that takes a new colour on every beat.
class Square : public QQuickItem
{
public:
    Square()
    {
        setFlag(ItemHasContents);
        QObject::connect(&m_beat, &BeatTimer::timeout, this, [this] {
            m_hue = (m_hue + 7) % 360;
            update();
        });
        m_beat.start();
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = static_cast<QSGRectangleNode *>(old);
        if (!node)
            node = window()->createRectangleNode();
        node->setRect(boundingRect());
        node->setColor(QColor::fromHsv(m_hue, 160, 220));
        return node;
    }

private:
    BeatTimer m_beat{BeatTimer::avatarPeriodMs};
    int m_hue = 0;
};

} // namespace

int main(int argc, char **argv)
{
    RendererChoice::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    RendererChoice::choose();
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1, QStringLiteral("avatar"));
    const double seconds = arguments.value(2, QStringLiteral("10")).toDouble();
    const int side = arguments.value(3, QStringLiteral("28")).toInt();
    if ((mode != QLatin1String("avatar") && mode != QLatin1String("square")) || seconds <= 0 || side <= 0) {
        std::fprintf(stderr, "usage: bench_avatar_window avatar|square [seconds] [side]\n");
        return 2;
    }

    QQuickWindow window;
    window.setColor(QColor(0xF6, 0xF6, 0xF7));
    window.resize(420, 530);
    QQuickItem *item = nullptr;
    if (mode == QLatin1String("avatar")) {
        // Parented after it is made, as QML does: it follows its window from its scene change on.
        auto *avatar = new Wispling;
        avatar->setName(QStringLiteral("Camille"));
        avatar->setSize(side);
        item = avatar;
    } else {
        item = new Square;
    }
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(side, side));
    item->setPosition(QPointF(24, 24));
    window.show();

    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    double startCpu = 0;
    int startFrames = 0;
    // A moment to settle (the intro, the first frames), then the measured span.
    QTimer::singleShot(1500, &app, [&] {
        startCpu = processCpuMs();
        startFrames = frames;
        QTimer::singleShot(int(seconds * 1000), &app, [&] {
            const double used = processCpuMs() - startCpu;
            const QSGRendererInterface *drawing = window.rendererInterface();
            const bool software = drawing && drawing->graphicsApi() == QSGRendererInterface::Software;
            std::printf("cpu_pct=%.2f frames=%d renderer=%s\n", 100.0 * used / (seconds * 1000.0),
                        frames - startFrames, software ? "software" : "hardware");
            std::fflush(stdout);
            app.quit();
        });
    });
    return app.exec();
}
