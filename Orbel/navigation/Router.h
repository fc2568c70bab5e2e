#pragma once

#include "navigation/Route.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The main window's navigation: the page shown, the back and forward history behind the head
// bar's arrows, and three flags the window's panels share. The application makes the one
// instance views use (App.router); a test or a preview may make its own.
//
// Only navigate, goBack and goForward move through the pages; followCard only brings a card
// shown or kept in the history up to date. Assigning a value equal to the current one notifies
// nobody; the history edits always notify.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Route route READ route NOTIFY routeChanged)
    Q_PROPERTY(bool roomOpen READ roomOpen WRITE setRoomOpen NOTIFY roomOpenChanged)
    Q_PROPERTY(bool lyricsOpen READ lyricsOpen WRITE setLyricsOpen NOTIFY lyricsOpenChanged)
    Q_PROPERTY(bool modalOpen READ modalOpen WRITE setModalOpen NOTIFY modalOpenChanged)
    Q_PROPERTY(QVariantList back READ backList NOTIFY backChanged)
    Q_PROPERTY(QVariantList forward READ forwardList NOTIFY forwardChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY backChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY forwardChanged)
    // The breadcrumb of the current route (follows the language through Tr in the views).
    Q_PROPERTY(QVariantList crumbs READ crumbsList NOTIFY routeChanged)

public:
    explicit Router(QObject *parent = nullptr);

    Route route() const { return m_route; }
    const QList<Route> &back() const { return m_back; }
    const QList<Route> &forward() const { return m_forward; }
    bool roomOpen() const { return m_roomOpen; }
    bool lyricsOpen() const { return m_lyricsOpen; }
    bool modalOpen() const { return m_modalOpen; }
    bool canGoBack() const { return !m_back.isEmpty(); }
    bool canGoForward() const { return !m_forward.isEmpty(); }

    void setRoomOpen(bool open);
    void setLyricsOpen(bool open);
    void setModalOpen(bool open);

    Q_INVOKABLE void navigate(const Route &target);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // The card of a playlist or album changed (renamed, say): every collection route of the same
    // source, the current one and those in the history, takes the new card, in place. The page
    // stays where it is; its crumb and the sidebar's selection follow.
    void followCard(const LibraryCard &card);

    // Routes for QML callers: Router.page(Route.Settings), Router.artist(name), …
    Q_INVOKABLE Route page(Route::Kind kind) const { return Route::page(kind); }
    Q_INVOKABLE Route artist(const QString &name) const { return Route::artist(name); }
    Q_INVOKABLE Route search(const QString &text) const { return Route::search(text); }
    Q_INVOKABLE Route collection(const LibraryCard &card) const { return Route::collection(card); }
    Q_INVOKABLE QVariantList crumbsOf(const Route &route) const { return route.crumbsList(); }
    Q_INVOKABLE bool same(const Route &a, const Route &b) const { return a == b; }

signals:
    void routeChanged();
    void roomOpenChanged();
    void lyricsOpenChanged();
    void modalOpenChanged();
    void backChanged();
    void forwardChanged();

private:
    void setRoute(const Route &route);
    QVariantList backList() const;
    QVariantList forwardList() const;
    QVariantList crumbsList() const { return m_route.crumbsList(); }

    Route m_route;
    bool m_roomOpen = false;
    bool m_lyricsOpen = false;
    bool m_modalOpen = false;
    QList<Route> m_back;
    QList<Route> m_forward;
};
