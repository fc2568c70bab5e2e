/*
 * Full screen here is just a flag: toggles and setters write fields and emit one shared signal,
 * which QML bindings follow.
 */
#include "FakeWindowLayer.h"

#include <QCoreApplication>
#include <QtQml/qqml.h>

FakeWindowLayer::FakeWindowLayer(QObject *parent)
    : WindowLayer(parent)
    , m_window(std::make_unique<QWindow>())
{
}

void FakeWindowLayer::toggleFullScreen(QWindow *)
{
    m_fullScreen = !m_fullScreen;
    // Counted only here, so setFullScreen can imitate the user without adding a toggle.
    ++m_toggles;
    emit changed();
}

void FakeWindowLayer::setHasWindow(bool has)
{
    m_hasWindow = has;
    emit changed();
}

void FakeWindowLayer::setFullScreen(bool full)
{
    m_fullScreen = full;
    emit changed();
}

namespace {
void registerFakes()
{
    qmlRegisterType<FakeWindowLayer>("OrbelTest", 1, 0, "FakeWindowLayer");
}
} // namespace
// Runs as the application object is constructed, before later-loaded QML imports OrbelTest.
Q_COREAPP_STARTUP_FUNCTION(registerFakes)
