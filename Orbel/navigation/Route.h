#pragma once

#include "core/LibraryCard.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct Crumb;

// A page of the main window. The last three kinds carry a payload: an artist's name, a search
// text, or the card of a playlist or album. Two routes are equal when kind and payload are
// equal; a collection compares its whole card, so a card whose title or track count changed is
// another page.
class Route
{
    Q_GADGET
    QML_VALUE_TYPE(route)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)          // artist name or search text
    Q_PROPERTY(LibraryCard card READ card CONSTANT)      // collection only
    Q_PROPERTY(QVariantList crumbs READ crumbsList)

public:
    enum Kind { Listen, Explore, Playlists, Albums, Songs, Artists, Recent, Settings, Profile, Artist, Search, Collection };
    Q_ENUM(Kind)

    Route() = default;
    static Route page(Kind kind);   // a kind without payload
    static Route artist(const QString &name);
    static Route search(const QString &text);
    static Route collection(const LibraryCard &card);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    LibraryCard card() const { return m_card; }

    // The breadcrumb: one or two crumbs, titles through the translation lookup.
    QList<Crumb> crumbs() const;
    QVariantList crumbsList() const;

    // The French title of a kind without payload ("Écouter", …), before translation.
    static QString frenchTitle(Kind kind);

    friend bool operator==(const Route &a, const Route &b);

private:
    Kind m_kind = Listen;
    QString m_text;
    LibraryCard m_card;
};

size_t qHash(const Route &route, size_t seed = 0) noexcept;

// A breadcrumb entry; the last one never carries a route.
struct Crumb
{
    Q_GADGET
    QML_VALUE_TYPE(crumb)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool hasRoute READ hasRoute)
    Q_PROPERTY(Route route READ routeOrListen)
public:
    QString label;
    std::optional<Route> route;
    bool hasRoute() const { return route.has_value(); }
    Route routeOrListen() const { return route.value_or(Route()); }
    friend bool operator==(const Crumb &, const Crumb &) = default;
};

// Makes the kinds reachable from QML as Route.Listen, Route.Settings, …
namespace RouteForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Route)
QML_NAMED_ELEMENT(Route)
} // namespace RouteForeign

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Crumb)
