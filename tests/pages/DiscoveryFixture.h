#pragma once

#include "common/Standin.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

class Session;
class KeychainMemory;

// The discovery pages' world: one stand-in with the configuration pointing at it, and the account
// session of a user signed in there, loaded the way the app loads it (hosted sign-in, then the
// profile and library rows).
class DiscoveryFixture
{
public:
    DiscoveryFixture();
    ~DiscoveryFixture();

    // A new user with `linked` services (their demo libraries synced), signed in; the session's
    // library is loaded when this answers true. `rows` are extra "library_items" of that user.
    bool signIn(const QStringList &linked, const QJsonArray &rows = {});

    // A "library_items" row of a track ("saved_track", "top_track", "recent_track") or a card
    // ("playlist", "album"); `subtitle` is a track's artist or a card's subtitle.
    static QJsonObject libraryRow(const QString &kind, const QString &id, const QString &title, const QString &subtitle,
                                  int position, const QString &provider = QStringLiteral("spotify"));

    // The backend requests whose path (before "?") is `path`, in arrival order.
    QList<RecordedRequest> backendRequests(const QByteArray &path) const;
    // Forgets faults, settings made by a test and recorded requests.
    void reset();

    Standin standin;
    StandinUser user;
    std::unique_ptr<Session> session;

private:
    std::shared_ptr<KeychainMemory> m_keychain;
};

// A window that shows one view of the app's QML module, made from a snippet. The snippet sees
// "testSession", "testPlayer" and "testRouter" (null unless given).
class PageWindow
{
public:
    explicit PageWindow(QObject *session = nullptr, QObject *player = nullptr, QObject *router = nullptr);
    ~PageWindow();

    // `qml` is one object declaration; "import QtQuick" and "import Orbel" come first.
    QQuickItem *make(const QByteArray &qml);
    // Clicks the middle of `item` once the window's layout is up to date.
    void click(QQuickItem *item);
    void settle();

    // The first item under `root` with that object name, or null.
    static QQuickItem *find(QQuickItem *root, const QString &objectName);
    // Every item under `root` with that object name, in tree order.
    static QList<QQuickItem *> findAll(QQuickItem *root, const QString &objectName);
    // Every item under `root` made from the QML type `type`, in tree order.
    static QList<QQuickItem *> instancesOf(QQuickItem *root, const QByteArray &type);
    // Whether an item named so shows (it and its ancestors are visible).
    static bool shows(QQuickItem *root, const QString &objectName);
    // The text of the item named so ("" when absent).
    static QString text(QQuickItem *root, const QString &objectName);
    // Every visible Text's text under `root`, in tree order.
    static QStringList shownTexts(QQuickItem *root);

    QQmlEngine engine;
    QQuickWindow window;

private:
    std::unique_ptr<QQuickItem> m_item;
};
