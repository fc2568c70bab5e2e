#pragma once

#include "window/WindowLayer.h"

#include <QWindow>

#include <memory>

// One window for the full-screen rule, never shown: the test says whether it exists and whether
// it is in full screen (as a user leaving full screen by hand would), and counts the toggles.
class FakeWindowLayer : public WindowLayer
{
    Q_OBJECT
    Q_PROPERTY(bool hasWindow READ hasWindow WRITE setHasWindow NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE setFullScreen NOTIFY changed)
    Q_PROPERTY(int toggles READ toggles NOTIFY changed)

public:
    explicit FakeWindowLayer(QObject *parent = nullptr);

    QWindow *target() const override { return m_hasWindow ? m_window.get() : nullptr; }
    bool isFullScreen(QWindow *) const override { return m_fullScreen; }
    void toggleFullScreen(QWindow *) override;

    bool hasWindow() const { return m_hasWindow; }
    void setHasWindow(bool has);
    bool fullScreen() const { return m_fullScreen; }
    void setFullScreen(bool full);
    int toggles() const { return m_toggles; }

signals:
    void changed();

private:
    std::unique_ptr<QWindow> m_window;
    bool m_hasWindow = true;
    bool m_fullScreen = false;
    int m_toggles = 0;
};
