/*
 * Reacts to overlays opening and closing, and remembers in one flag whether the present full
 * screen was entered from here. Opening sets the flag before the window is switched; closing the
 * last overlay clears it before switching back. Both go through the current layer.
 */
#include "window/FullScreenController.h"

#include "window/WindowLayer.h"

#include <QJSEngine>
#include <QQmlEngine>

FullScreenController::FullScreenController(QObject *parent)
    : QObject(parent)
    , m_desktop(new WindowLayer(this))
{
}

FullScreenController *FullScreenController::create(QQmlEngine *engine, QJSEngine *)
{
    // One per engine, owned by it: the application's engine lives as long as its window.
    return new FullScreenController(engine);
}

WindowLayer *FullScreenController::layer() const
{
    return m_layer ? m_layer.data() : m_desktop;
}

void FullScreenController::setLayer(WindowLayer *layer)
{
    // The desktop's own layer is stored as null. layer() falls back to it then, and also when a
    // layer set from outside has been destroyed, since QPointer clears itself.
    if (layer == m_desktop)
        layer = nullptr;
    if (layer != m_layer)
        setEntered(false);
    m_layer = layer;
    emit layerChanged();
}

void FullScreenController::overlayChanged(bool opened, bool anyOpen)
{
    WindowLayer *windows = layer();
    QWindow *window = windows->target();
    if (!window)
        return;
    if (opened) {
        // Returning before the flag is set is what keeps the later close from ending a full screen
        // that was already there.
        if (windows->isFullScreen(window))
            return;
        setEntered(true);
        windows->toggleFullScreen(window);
        return;
    }
    if (anyOpen || !m_entered)
        return;
    setEntered(false);
    // Left by hand while the overlay was open: nothing to undo.
    if (windows->isFullScreen(window))
        windows->toggleFullScreen(window);
}

void FullScreenController::setEntered(bool entered)
{
    if (entered == m_entered)
        return;
    m_entered = entered;
    emit enteredFullScreenChanged();
}
