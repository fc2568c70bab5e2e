#pragma once

#include "common/AccountFixture.h"

#include "app/OrbelApp.h"

#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The application's shared objects made in this process against a stand-in, signed in as a fresh
// user, and the main window's content (MainView) in a window tall enough for a whole settings page,
// with the update checker's window over it as in the application's window.
class PagesWindow
{
public:
    explicit PagesWindow(const QStringList &linked = {}, const QString &displayName = {});
    ~PagesWindow();

    // False when something on the way failed (the stand-in, the sign-in, the window).
    bool ready() const { return m_ready; }

    // Shows the page of a route and waits until its view is built.
    bool open(Route::Kind kind);
    QQuickItem *page() const;

    // The first item of that name, in the window or in a popup over it.
    QQuickItem *item(const QString &objectName) const;
    // The first item whose text is `text` (buttons, labels).
    QQuickItem *itemWithText(const QString &text) const;
    // Presses the item's centre with the mouse; false when it is not on screen or disabled.
    bool click(QQuickItem *item);
    bool click(const QString &objectName) { return click(item(objectName)); }
    // The segment of a segmented control at `index`.
    QQuickItem *segment(const QString &segmentedName, int index) const;
    void typeText(const QString &text);

    // Saves the window's content, the whole page's height.
    bool grab(const QString &file);

    AccountFixture world;
    StandinUser user;
    std::unique_ptr<OrbelApp> app;
    std::unique_ptr<QQuickView> view;

private:
    bool m_ready = false;
};

// Waits for `condition`, turning the event loop; false after `ms`.
bool eventually(const std::function<bool()> &condition, int ms = 10000);
