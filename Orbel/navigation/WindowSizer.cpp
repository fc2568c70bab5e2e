/*
 * Works in two steps: update() notes whether the mode really switched and hides the window at
 * once, then a queued apply() sets the limits and geometry and starts the fade. Both mode flags
 * start as compact, so a first compact layout is no switch, while the first main layout counts as
 * leaving. Moves and resizes feed a timer that stores the frame, and m_saving keeps that off until
 * a main frame has been applied.
 */
#include "navigation/WindowSizer.h"

#include "core/Defaults.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

WindowSizer::WindowSizer(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(300);
    // The mode can change during the 300 ms wait, so the conditions are tested again here.
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        if (m_window && m_saving && !m_compact)
            saveFrame(m_window->geometry());
    });
}

void WindowSizer::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    emit compactChanged();
    update();
}

void WindowSizer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // A null window means the item left its scene; the last window is kept.
    if (change != ItemSceneChange || !data.window)
        return;
    m_window = data.window;
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(m_window, signal, this, &WindowSizer::scheduleSave);
    update();
}

void WindowSizer::scheduleSave()
{
    // Starting a running timer restarts it, so a long drag is stored once, 300 ms after its last
    // change.
    if (m_saving && !m_compact)
        m_saveTimer.start();
}

void WindowSizer::update()
{
    // Both flags must be worked out before m_appliedCompact is overwritten; the queued call
    // carries them by value.
    const bool entering = m_compact && !m_appliedCompact;
    const bool leaving = !m_compact && m_appliedCompact;
    m_appliedCompact = m_compact;
    if ((entering || leaving) && m_window)
        m_window->setOpacity(0);
    const bool compact = m_compact;
    QMetaObject::invokeMethod(this, [this, compact, entering, leaving] { apply(compact, entering, leaving); },
                              Qt::QueuedConnection);
}

QRect WindowSizer::centred(QSize size, const QRect &visible)
{
    // On a 1920 × 1040 area at the origin, the compact size lands at (750, 255).
    const double x = visible.x() + visible.width() / 2.0 - size.width() / 2.0;
    const double y = visible.y() + visible.height() / 2.0 - size.height() / 2.0;
    return QRect(QPoint(qRound(x), qRound(y)), size);
}

QRect WindowSizer::defaultMainFrame(const QRect &visible)
{
    // A 1366 × 728 area gives 1257 × 670; apply() then raises the height to the 680 minimum.
    const QSize size(qRound(std::min(visible.width() * 0.92, 1440.0)), qRound(std::min(visible.height() * 0.92, 900.0)));
    return centred(size, visible);
}

std::optional<QRect> WindowSizer::savedFrame()
{
    const QJsonObject o = Defaults::standard().value(frameKey).toObject();
    const int w = o.value(QStringLiteral("width")).toInt(), h = o.value(QStringLiteral("height")).toInt();
    // A missing or non-numeric size reads as 0, which counts as no saved frame.
    if (w <= 0 || h <= 0)
        return std::nullopt;
    return QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(), w, h);
}

void WindowSizer::saveFrame(const QRect &frame)
{
    if (savedFrame() == frame)
        return;
    Defaults::standard().setValue(frameKey, QJsonObject{{QStringLiteral("x"), frame.x()},
                                                       {QStringLiteral("y"), frame.y()},
                                                       {QStringLiteral("width"), frame.width()},
                                                       {QStringLiteral("height"), frame.height()}});
}

void WindowSizer::apply(bool compact, bool entering, bool leaving)
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    QQuickWindow *window = m_window;

    if (compact) {
        if (!entering)
            window->setOpacity(1);
        const bool resizable = window->minimumSize() != window->maximumSize();
        // Already laid out as compact: only the opacity needs restoring, as update() may have
        // hidden the window.
        if (!resizable && window->size() == compactSize) {
            window->setOpacity(1);
            return;
        }
        // The compact frame is never saved as the main window's.
        m_saving = false;
        m_saveTimer.stop();
        // The minimum is lowered first, so it never exceeds the new maximum.
        window->setMinimumSize(compactSize);
        window->setMaximumSize(compactSize);
        window->setGeometry(centred(compactSize, visible));
        if (entering)
            fadeIn();
        return;
    }

    // Here the maximum goes first, for the same reason: the 1100 × 680 minimum would not fit under
    // the compact limit.
    window->setMaximumSize(QSize((1 << 24) - 1, (1 << 24) - 1));
    window->setMinimumSize(mainMinimum);
    if (leaving) {
        QRect frame = savedFrame().value_or(defaultMainFrame(visible));
        frame.setSize(frame.size().expandedTo(mainMinimum));
        window->setGeometry(frame);
        // Set after the geometry, so the switch itself schedules no save; the next line stores the
        // result directly.
        m_saving = true;
        saveFrame(window->geometry());
        // Some window managers place a window again after it changed size: put it back once.
        const QRect remembered = window->geometry();
        // At 350 ms this runs after a 300 ms save may have stored the window manager's placement,
        // so the remembered frame is stored again too.
        QTimer::singleShot(350, this, [this, remembered] {
            if (!m_window || !m_saving || m_window->geometry() == remembered)
                return;
            m_window->setGeometry(remembered);
            saveFrame(remembered);
        });
    } else if (m_saving) {
        saveFrame(window->geometry());
    }
    if (window->opacity() < 1)
        fadeIn();
}

void WindowSizer::fadeIn()
{
    if (!m_window)
        return;
    // With no start value, the fade begins at the current opacity.
    auto *fade = new QPropertyAnimation(m_window, "opacity", m_window);
    fade->setDuration(300);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
