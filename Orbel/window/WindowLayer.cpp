#include "window/WindowLayer.h"

#include <QGuiApplication>
#include <QWindow>

WindowLayer::WindowLayer(QObject *parent)
    : QObject(parent)
{
}

QWindow *WindowLayer::target() const
{
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    // Menus and tool tips are top-level windows too; only a visible, ordinary window will do.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible() && window->type() == Qt::Window)
            return window;
    }
    return windows.isEmpty() ? nullptr : windows.constFirst();
}

bool WindowLayer::isFullScreen(QWindow *window) const
{
    return window && window->windowStates().testFlag(Qt::WindowFullScreen);
}

void WindowLayer::toggleFullScreen(QWindow *window)
{
    if (!window)
        return;
    // The other states stay as they were (QWindow::showFullScreen() would drop them): a maximised
    // window comes out of full screen maximised again.
    if (isFullScreen(window)) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowFullScreen);
    } else {
        window->setWindowStates((window->windowStates() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
        window->setVisible(true);
    }
}
