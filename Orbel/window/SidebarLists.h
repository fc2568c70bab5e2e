#pragma once

#include "core/LibraryCard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the sidebar lists, worked out from plain values so it can be checked without a window.
// QML reaches it through the `SidebarLists` singleton.
class SidebarLists : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SidebarLists(QObject *parent = nullptr) : QObject(parent) {}

    // The playlists of the "Playlists" section: the library's playlists of the service the
    // "sidebarPlaylists" setting names (a wire value), in library order; every playlist when the
    // setting names no service ("all", anything else) or the library has none of that service.
    static QList<LibraryCard> servicePlaylists(const QList<LibraryCard> &playlists, const QString &setting);

    // A search text opens the search page unless it is empty once trimmed of blanks (spaces and
    // tabs, not line breaks); the page gets the text untrimmed.
    static bool isSearchable(QStringView query);

    // Two lists of cards with equal cards in the same order.
    static bool sameCards(const QVariantList &a, const QVariantList &b);

    Q_INVOKABLE QVariantList servicePlaylists(const QVariantList &playlists, const QString &setting) const;
    Q_INVOKABLE bool isSearchable(const QString &query) const { return isSearchable(QStringView(query)); }
    Q_INVOKABLE bool same(const QVariantList &a, const QVariantList &b) const { return sameCards(a, b); }
};
