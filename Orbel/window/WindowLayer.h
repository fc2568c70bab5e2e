#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QWindow;

// The desktop's windows as the full-screen rule needs them: which window to act on, whether it is
// in full screen, and the switch, which leaves the window's other states (maximised) as they were.
// The application uses the real windows; tests give a fake.
class WindowLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the desktop's windows; tests subclass it")

public:
    explicit WindowLayer(QObject *parent = nullptr);

    // The window with the keyboard focus, else the first of the application's windows; null
    // when the application has none.
    virtual QWindow *target() const;
    virtual bool isFullScreen(QWindow *window) const;
    virtual void toggleFullScreen(QWindow *window);
};
