#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "window/WindowLayer.h"

class QJSEngine;
class QQmlEngine;

// Moves the window into full screen when an overlay of the main window opens and back out when
// the last one closes, but only out of a full screen it entered itself: a window the user had
// already put in full screen stays there, and one the user left by hand is not toggled again.
//
// It lives as long as the application's window, not as long as the main view: a view rebuilt
// while an overlay is open (a change of language) still knows that the full screen was its own
// and leaves it when the overlay closes.
class FullScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enteredFullScreen READ enteredFullScreen NOTIFY enteredFullScreenChanged)
    // The windows it acts on; the desktop's own unless a test sets another. A new layer starts
    // with a full screen not entered.
    Q_PROPERTY(WindowLayer *layer READ layer WRITE setLayer NOTIFY layerChanged)

public:
    explicit FullScreenController(QObject *parent = nullptr);
    static FullScreenController *create(QQmlEngine *engine, QJSEngine *);

    bool enteredFullScreen() const { return m_entered; }
    WindowLayer *layer() const;
    void setLayer(WindowLayer *layer);

    // An overlay flag changed: `opened` is its new value, `anyOpen` whether either overlay is
    // still open after the change.
    Q_INVOKABLE void overlayChanged(bool opened, bool anyOpen);

signals:
    void enteredFullScreenChanged();
    void layerChanged();

private:
    void setEntered(bool entered);

    WindowLayer *m_desktop;
    QPointer<WindowLayer> m_layer;
    bool m_entered = false;
};
