#include "app/Automation.h"

#include "account/DeviceSignIn.h"
#include "account/Session.h"
#include "app/OrbelApp.h"
#include "navigation/Route.h"
#include "navigation/Router.h"
#include "navigation/Toaster.h"
#include "core/Config.h"
#include "core/MusicProvider.h"
#include "nowplaying/RoomBridge.h"
#include "rendering/RendererChoice.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTextDocument>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include <cstdio>
#include <ctime>
#include <unistd.h>

// The window system's pass through the shortcuts for a key press, which Qt GUI exports for test
// drivers: a key sent this way reaches window shortcuts as a typed one would.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

// Milliseconds since this process started (from /proc, so the benchmark sees the whole start-up).
qint64 msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields[19].toDouble();   // field 22 of stat: starttime
    const double hz = double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return qint64(nowMs - startTicks * 1000.0 / hz);
}

// Whether the centre of `item` is where a pointer can reach it: inside the window and inside
// every clipping item above it (a row scrolled out of its list is still visible to Qt Quick).
bool centreReachable(QQuickItem *item, const QQuickWindow *window)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(QPointF(0, 0), QSizeF(window->size())).contains(centre))
        return false;
    for (QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
        if (above->clip() && !above->mapRectToScene(above->boundingRect()).contains(centre))
            return false;
    }
    return true;
}

// Whether something of `item` reaches the screen at `opacity` (its own and its holders'): it or a
// visible descendant paints, at an opacity a person can see.
bool paintsSomething(const QQuickItem *item, qreal opacity)
{
    if (!item->isVisible() || opacity < 0.05)
        return false;
    if ((item->flags() & QQuickItem::ItemHasContents) && item->width() > 0 && item->height() > 0)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [opacity](const QQuickItem *child) { return paintsSomething(child, opacity * child->opacity()); });
}

// Whether a person sees `item`: it and its holders are visible, something of it is painted at a
// visible opacity, and its centre lies in the window and in every clipping item above it.
bool seenOnScreen(QQuickItem *item, const QQuickWindow *window)
{
    qreal opacity = 1;
    for (const QQuickItem *holder = item; holder; holder = holder->parentItem()) {
        if (!holder->isVisible())
            return false;
        opacity *= holder->opacity();
    }
    return centreReachable(item, window) && paintsSomething(item, opacity);
}

// The first visible item of that name; with `window`, the first whose centre a pointer can reach.
QQuickItem *findVisible(QQuickItem *item, const QString &name, const QQuickWindow *window = nullptr)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name && (!window || centreReachable(item, window)))
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, name, window))
            return found;
    }
    return nullptr;
}

// A property of `object` by path ("vinyl.id"): each step after the first reads a property of the
// object or value the previous one gave. Invalid when a step is missing.
QVariant propertyPath(QObject *object, const QString &path)
{
    const QStringList steps = path.split(QLatin1Char('.'));
    QVariant value = object ? object->property(steps.first().toUtf8().constData()) : QVariant();
    for (qsizetype i = 1; i < steps.size() && value.isValid(); ++i) {
        const QByteArray name = steps.at(i).toUtf8();
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            const QVariantMap map = value.toMap();
            value = map.contains(steps.at(i)) ? map.value(steps.at(i)) : QVariant();
            continue;
        }
        if (QObject *inner = value.value<QObject *>()) {
            value = inner->property(name.constData());
            continue;
        }
        const QMetaObject *meta = value.metaType().metaObject();
        const int index = meta ? meta->indexOfProperty(name.constData()) : -1;
        value = index >= 0 ? meta->property(index).readOnGadget(value.constData()) : QVariant();
    }
    return value;
}

// The heavy libraries that are mapped into the process: "media" (the media backend, which the
// first media player or audio output loads) and "webengine" (Qt WebEngine), or "none".
QByteArray heavyLibrariesLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return "unknown";
    const QByteArray text = maps.readAll();
    QByteArrayList found;
    if (text.contains("libgstreamer-1.0.so") || text.contains("libgstreamermediaplugin.so"))
        found << "media";
    if (text.contains("libQt6WebEngineCore.so"))
        found << "webengine";
    return found.isEmpty() ? QByteArray("none") : found.join(',');
}

// Whether an OpenGL implementation (a vendor's GLX or EGL library, or a DRI driver) is mapped
// into the process: the libraries the software scene graph should never need.
bool openGLImplementationLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    for (const char *library : {"libGLX_mesa", "libEGL_mesa", "/dri/", "libGLX_nvidia", "libnvidia-glcore"}) {
        if (text.contains(library))
            return true;
    }
    return false;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Processor time this thread has used, in milliseconds.
double threadCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
}

// The command name of a process or thread, from its "comm" file under /proc.
QByteArray commandName(const QString &path)
{
    QFile file(path + QStringLiteral("/comm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The web engine's helper processes among our descendants.
int webEngineProcesses()
{
    QHash<qint64, qint64> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields.at(1).toLongLong());
    }
    const qint64 self = QCoreApplication::applicationPid();
    int count = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        qint64 ancestor = it.value();
        for (int depth = 0; depth < 8 && ancestor > 1 && ancestor != self; ++depth)
            ancestor = parents.value(ancestor, 0);
        if (ancestor == self && commandName(QStringLiteral("/proc/%1").arg(it.key())).startsWith("QtWebEngine"))
            ++count;
    }
    return count;
}

// Threads the web engine starts in our own process once it runs (Chromium names them so).
int webEngineThreads()
{
    int count = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks)
        count += commandName(QStringLiteral("/proc/self/task/") + task).startsWith("Chrome_") ? 1 : 0;
    return count;
}

// An authorisation page nobody ever finishes: the link stays pending for the rest of the run.
QCoro::Task<QUrl> pageLeftOpen(QUrl)
{
    co_await QCoro::sleepFor(std::chrono::hours(24));
    throw std::runtime_error("the authorisation page was left open");
}

} // namespace

bool Automation::enabled()
{
    return qgetenv("ORBEL_AUTOMATION") == "1";
}

bool Automation::useTestServices()
{
    // A normal run never reads the file: only a process started with ORBEL_AUTOMATION=1 does,
    // which no desktop entry or script of ours sets for a user's run, and such a process already
    // obeys whatever its standard input says (clicks, keys, links), so whoever starts it drives
    // the app anyway. Only the configuration's own keys can change, not the version; without the
    // variable the compiled values stand.
    if (!enabled())
        return true;
    const QString path = qEnvironmentVariable("ORBEL_AUTOMATION_SERVICES");
    if (path.isEmpty())
        return true;
    const auto refuse = [&path](const char *why) {
        std::fprintf(stderr, "ORBEL_AUTOMATION_SERVICES: %s: %s\n", qPrintable(path), why);
        std::fflush(stderr);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse("cannot be read");
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return refuse("is not a JSON object");
    QHash<QString, QString> values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("Orbel")) || !it.value().isString())
            return refuse("holds something else than the configuration's own keys with text values");
        values.insert(it.key(), it.value().toString());
    }
    Config::overrideForRun(values);
    return true;
}

Automation::Automation(OrbelApp *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
    // Pictures compared between runs want a text cursor that does not blink: with this, a focused
    // field shows its cursor steadily.
    if (qgetenv("ORBEL_STEADY_CARET") == "1")
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    connect(app, &OrbelApp::viewShown, this, [this](const QString &name) {
        if (name == QLatin1String("main"))
            m_mainShown = true;
        // The offline view names one cause of two: the keychain refused this computer's secret,
        // or the device sign-in did not get through (the servers, or the network to them).
        if (name == QLatin1String("offline")) {
            const DeviceSignIn *signIn = m_app->deviceSignIn();
            say("offline-cause " + QByteArray(signIn && signIn->keychainRefused() ? "keyring" : "network"));
        }
        say("view " + name.toUtf8());
    });
    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            m_stdin->setEnabled(false);
            return;
        }
        m_pending.append(buffer, n);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            command(line);
        }
    });
}

void Automation::noteActivation()
{
    say("activation token=" + qgetenv("XDG_ACTIVATION_TOKEN"));
}

void Automation::attach(QQuickWindow *window)
{
    m_window = window;
    // On the render thread, the moment the first frame is swapped, before anything that waits for
    // that frame can run on the GUI thread. Connected first, so it is done before the handler below
    // is even queued.
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        if (m_firstSwap.exchange(true))
            return;
        m_loadedAtFirstFrame = heavyLibrariesLoaded();
    }, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        if (!m_firstFrame) {
            m_firstFrame = true;
            say("first-frame " + QByteArray::number(msSinceProcessStart()));
            say("first-frame-loaded " + m_loadedAtFirstFrame);
        }
        if (m_mainShown && !m_mainFrame) {
            m_mainFrame = true;
            say("main-frame " + QByteArray::number(msSinceProcessStart()));
            watchStalls();
        }
    });
}

void Automation::say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// How many shown images are still being fetched or prepared: a picture taken before they are
// all there shows placeholders, however long it stays the same.
static int loadingImages(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return 0;
    int count = 0;
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)   // Image.Loading
        ++count;
    for (const QQuickItem *child : item->childItems())
        count += loadingImages(child);
    return count;
}

void Automation::command(const QByteArray &line)
{
    const qsizetype space = line.indexOf(' ');
    const QByteArray verb = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1));
    if (verb == "quit") {
        QCoreApplication::quit();
    } else if (verb == "link-spotify") {
        linkSpotify();
    } else if (verb == "link-state") {
        linkState();
    } else if (verb == "find" && m_window) {
        say(findVisible(m_window->contentItem(), argument) ? "find yes" : "find no");
    } else if (verb == "value" && m_window) {
        const qsizetype split = argument.indexOf(QLatin1Char(' '));
        QQuickItem *item = findVisible(m_window->contentItem(), argument.left(split));
        const QVariant value = item && split > 0 ? propertyPath(item, argument.mid(split + 1)) : QVariant();
        say(value.isValid() ? "value " + value.toString().toUtf8() : QByteArray("value-missing"));
    } else if (verb == "text" && m_window) {
        // The text a visible item of that name shows, on one line, and whether it is drawn as rich
        // text (tags read as markup) or as it is.
        const QQuickItem *item = findVisible(m_window->contentItem(), argument);
        if (!item) {
            say("text-missing");
            return;
        }
        const QString text = item->property("text").toString();
        const QVariant format = item->property("textFormat");
        // Text.PlainText, RichText, AutoText and MarkdownText are Qt's own values; StyledText is 4.
        const int shown = format.isValid() ? format.toInt() : int(Qt::PlainText);
        const bool rich = shown == Qt::RichText || shown == Qt::MarkdownText || shown == 4
            || (shown == Qt::AutoText && Qt::mightBeRichText(text));
        say("text " + QByteArray(rich ? "rich " : "plain ") + text.simplified().toUtf8());
    } else if (verb == "hover" && m_window) {
        // The pointer comes to rest over the middle of a reachable item of that name.
        QQuickItem *item = findVisible(m_window->contentItem(), argument, m_window);
        if (!item) {
            say("hover-failed");
            return;
        }
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QMouseEvent move(QEvent::MouseMove, at, m_window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(m_window, &move);
        say("hovered");
    } else if (verb == "route") {
        route();
    } else if (verb == "key") {
        key(argument);
    } else if (verb == "library") {
        Session *session = m_app ? m_app->session() : nullptr;
        say("library " + QByteArray(session && session->libraryLoaded() ? "1" : "0") + ' '
            + QByteArray::number(session ? session->library().savedTracks.size() : 0));
    } else if (verb == "stalls") {
        say("stalls " + QByteArray::number(m_longestStall) + ' ' + QByteArray::number(m_stallsOver50) + ' '
            + QByteArray::number(m_longestBusy));
    } else if (verb == "loaded") {
        say("loaded " + heavyLibrariesLoaded());
    } else if (verb == "room") {
        if (m_app && m_app->router())
            m_app->router()->setRoomOpen(true);
        say("room");
    } else if (verb == "toast") {
        // "toast <seconds> <message>": a failure toast that stays that long, for what lies under it.
        Toaster *toaster = m_app ? m_app->toaster() : nullptr;
        const qsizetype split = argument.indexOf(QLatin1Char(' '));
        if (!toaster || split <= 0) {
            say("toast-failed");
            return;
        }
        Toast toast = Toast::make(argument.mid(split + 1), Toast::Failure);
        toast.duration = argument.left(split).toDouble();
        toaster->push(toast);
        say("toasted");
    } else if (verb == "lyrics") {
        if (m_app && m_app->router())
            m_app->router()->setLyricsOpen(true);
        say("lyrics");
    } else if (verb == "web") {
        webState();
    } else if (verb == "vinyl") {
        Settings::standard().setVinyl(argument);
        say("vinyl " + argument.toUtf8());
    } else if (verb == "renderer" && m_window) {
        renderer();
    } else if (verb == "rss") {
        say("rss " + QByteArray::number(residentKb()));
    } else if (verb == "stalls-off") {
        delete m_stallTick;
        m_stallTick = nullptr;
        say("stalls-off");
    } else if (verb == "hide" && m_window) {
        m_window->hide();
        say("hidden");
    } else if (verb == "minimize" && m_window) {
        m_window->showMinimized();
        say("minimized");
    } else if (verb == "window" && m_window) {
        say("window visible=" + QByteArray(m_window->isVisible() ? "1" : "0")
            + " minimized=" + ((m_window->windowStates() & Qt::WindowMinimized) ? "1" : "0")
            + " active=" + (m_window->isActive() ? "1" : "0"));
    } else if (verb == "focus" && m_window) {
        QQuickItem *item = m_window->activeFocusItem();
        if (!item || item == m_window->contentItem()) {
            say("focus -");
            return;
        }
        const QString name = item->objectName().isEmpty() ? QStringLiteral("-") : item->objectName();
        say("focus " + name.toUtf8() + ' ' + item->metaObject()->className() + " seen="
            + (seenOnScreen(item, m_window) ? "1" : "0"));
    } else if (verb == "pid") {
        say("pid " + QByteArray::number(QCoreApplication::applicationPid()));
    } else if (verb == "position") {
        const Player *player = m_app ? m_app->player() : nullptr;
        say("position " + QByteArray::number(player ? player->position() : 0.0, 'f', 3) + ' '
            + (player && player->isPlaying() ? "1" : "0"));
    } else if (verb == "images" && m_window) {
        say("images " + QByteArray::number(loadingImages(m_window->contentItem())));
    } else if (verb == "grab" && m_window) {
        const bool saved = m_window->grabWindow().save(argument);
        say(saved ? "grabbed" : "grab-failed");
    } else if (verb == "drag" && m_window) {
        const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QPointF from(words.value(0).toDouble(), words.value(1).toDouble());
        const QPointF by(words.value(2).toDouble(), words.value(3).toDouble());
        // Each step a turn of the event loop of its own, as a real pointer's.
        QPointer<QQuickWindow> window = m_window;
        const auto send = [window](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            if (!window)
                return;
            QMouseEvent event(type, at, window->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QGuiApplication::sendEvent(window, &event);
        };
        constexpr int steps = 4;
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= steps; ++step) {
            QTimer::singleShot(30 * step, this, [send, from, by, step] {
                send(QEvent::MouseMove, from + by * step / steps, Qt::NoButton, Qt::LeftButton);
            });
        }
        QTimer::singleShot(30 * (steps + 1), this, [this, send, from, by] {
            send(QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
            say("dragged");
        });
    } else if (verb == "wheel" && m_window) {
        // "wheel x y dy": a mouse wheel turned at that point of the window, by dy (120 a notch).
        const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QPointF at(words.value(0).toDouble(), words.value(1).toDouble());
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, words.value(2).toInt()), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &event);
        say("wheeled");
    } else if (verb == "rect" && m_window) {
        const QQuickItem *item = findVisible(m_window->contentItem(), argument);
        if (!item) {
            say("rect-missing");
            return;
        }
        const QRectF rect = item->mapRectToScene(item->boundingRect());
        say("rect " + QByteArray::number(rect.x()) + ' ' + QByteArray::number(rect.y()) + ' '
            + QByteArray::number(rect.width()) + ' ' + QByteArray::number(rect.height()));
    } else if (verb == "click" && m_window) {
        // "name" or "name fx fy": the point, as fractions of the item's size, where the press goes.
        const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = words.value(0);
        QPointF fraction(0.5, 0.5);
        if (words.size() == 3)
            fraction = QPointF(words.at(1).toDouble(), words.at(2).toDouble());
        // Another item of the same name may come first in the tree while out of sight.
        QQuickItem *item = findVisible(m_window->contentItem(), name, m_window);
        if (!item || !item->isEnabled()) {
            // Which of the three, for the driver's message: shown but out of reach (a list still
            // scrolling, a page sliding in) is usually over at the next frame.
            const QByteArray why = item                                           ? "disabled"
                                   : findVisible(m_window->contentItem(), name) ? "unreachable"
                                                                                     : "missing";
            say("click-failed " + why);
            return;
        }
        // Move, press and release as separate turns of the event loop, like a real pointer. Each
        // goes to where the item is at that moment (a page still settling may move it between
        // them); a release after a press that removed the item goes where the press went.
        QPointer<QQuickWindow> window = m_window;
        QPointer<QQuickItem> target = item;
        auto at = std::make_shared<QPointF>();
        const auto send = [window, target, at, fraction](QEvent::Type type, Qt::MouseButton button,
                                                          Qt::MouseButtons buttons) {
            if (!window)
                return;
            if (target)
                *at = target->mapToScene(QPointF(target->width() * fraction.x(), target->height() * fraction.y()));
            QMouseEvent event(type, *at, window->mapToGlobal(*at), button, buttons, Qt::NoModifier);
            QGuiApplication::sendEvent(window, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        QTimer::singleShot(30, this, [this, send, target] {
            if (!target) {
                say("click-failed gone");
                return;
            }
            send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            QTimer::singleShot(60, this, [this, send] {
                send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
                say("clicked");
            });
        });
    }
}

void Automation::linkSpotify()
{
    Session *session = m_app ? m_app->session() : nullptr;
    if (!session) {
        say("link-failed");
        return;
    }
    if (!m_followsLinkOutcome) {
        m_followsLinkOutcome = true;
        QPointer<Session> watched(session);
        connect(session, &Session::linkOutcomeChanged, this, [this, watched] {
            if (!watched || !watched->linkOutcome())
                return;
            const Session::LinkOutcome outcome = *watched->linkOutcome();
            say("link-outcome " + providerId(outcome.provider).toUtf8() + ' ' + outcome.outcome.toUtf8());
        });
    }
    QPointer<Automation> self(this);
    QPointer<Session> watched(session);
    session->link([self, watched](QUrl url) -> QCoro::Task<QUrl> {
        if (self && watched)
            self->say("link-pending " + watched->pendingLinkNonce().value_or(QString()).toUtf8() + ' '
                      + url.toEncoded());
        return pageLeftOpen(url);
    });
}

void Automation::webState()
{
    say("web processes=" + QByteArray::number(webEngineProcesses()) + " threads="
        + QByteArray::number(webEngineThreads()) + " profiles=" + QByteArray::number(RoomBridge::liveProfiles()));
}

void Automation::renderer()
{
    // What draws the window, from the window itself; how the choice was made, from the choice.
    const QSGRendererInterface *drawing = m_window->rendererInterface();
    const bool software = drawing && drawing->graphicsApi() == QSGRendererInterface::Software;
    const RendererChoice::Outcome chosen = RendererChoice::outcome();
    const auto ms = [&chosen](double value) { return chosen.probed ? QByteArray::number(value, 'f', 1) : QByteArray("-"); };
    say("renderer " + QByteArray(software ? "software" : "hardware") + " probe-ms=" + ms(chosen.probeMs)
        + " waited-ms=" + ms(chosen.waitedMs) + " opengl-loaded=" + (openGLImplementationLoaded() ? "1" : "0")
        + " gl=" + (chosen.glRenderer.isEmpty() ? QByteArray("-") : chosen.glRenderer.toUtf8()));
}

void Automation::linkState()
{
    Session *session = m_app ? m_app->session() : nullptr;
    const std::optional<QString> nonce = session ? session->pendingLinkNonce() : std::nullopt;
    const std::optional<Session::LinkOutcome> outcome = session ? session->linkOutcome() : std::nullopt;
    say("link-state " + (nonce ? nonce->toUtf8() : QByteArray("-")) + ' '
        + (outcome ? providerId(outcome->provider).toUtf8() + ':' + outcome->outcome.toUtf8() : QByteArray("-")));
}

void Automation::route()
{
    Router *router = m_app ? m_app->router() : nullptr;
    if (!router) {
        say("route -");
        return;
    }
    const Route current = router->route();
    QByteArray line = "route " + QByteArray(QMetaEnum::fromType<Route::Kind>().valueToKey(current.kind()));
    for (const Crumb &crumb : current.crumbs())
        line += '|' + crumb.label.toUtf8();
    say(line);
}

void Automation::key(const QString &sequence, int attempt)
{
    if (!m_window) {
        say("key-failed");
        return;
    }
    // A window shortcut needs its window active, which a display without a window manager
    // never makes it by itself: ask, and wait a little for it.
    if (!m_window->isActive() && attempt < 40) {
        if (attempt == 0)
            m_window->requestActivate();
        QTimer::singleShot(25, this, [this, sequence, attempt] { key(sequence, attempt + 1); });
        return;
    }
    sendKey(sequence);
}

void Automation::sendKey(const QString &sequence)
{
    const QKeySequence keys = QKeySequence::fromString(sequence, QKeySequence::PortableText);
    if (!m_window || keys.isEmpty()) {
        say("key-failed");
        return;
    }
    const QKeyCombination combination = keys[0];
    const int code = int(combination.key());
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const QString text = code >= 0x20 && code < 0x7f && !(modifiers & Qt::ControlModifier)
        ? QString(QChar(code)) : QString();
    // A shortcut takes the press first, as with a typed key; otherwise the focused item gets it.
    if (!qt_sendShortcutOverrideEvent(m_window, 0, code, modifiers, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QGuiApplication::sendEvent(m_window, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QGuiApplication::sendEvent(m_window, &release);
    say("keyed");
}

// A precise timer that should fire every 4 ms: any longer gap is time the GUI thread spent on
// something else, which the user feels as a stall. Of each gap, the thread's own processor time
// tells work from waiting (for the render thread, or for a processor on a busy machine).
void Automation::watchStalls()
{
    if (m_stallTick)
        return;
    m_stallTick = new QTimer(this);
    m_stallTick->setTimerType(Qt::PreciseTimer);
    m_stallTick->setInterval(4);
    m_sinceTick.start();
    m_busyAtTick = threadCpuMs();
    connect(m_stallTick, &QTimer::timeout, this, [this] {
        const qint64 gap = m_sinceTick.restart() - 4;
        const double busyNow = threadCpuMs();
        const qint64 busy = qint64(busyNow - m_busyAtTick);
        m_busyAtTick = busyNow;
        m_longestStall = std::max(m_longestStall, gap);
        m_longestBusy = std::max(m_longestBusy, busy);
        if (gap > 50)
            ++m_stallsOver50;
    });
    m_stallTick->start();
}
