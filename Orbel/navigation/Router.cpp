/*
 * Moves pages between the current route and two lists used as stacks, whose last entry is the
 * nearest page. navigate pushes the page being left and empties the forward list; goBack and
 * goForward shift one page across. The lists change and notify before the route does, so a slot on
 * backChanged or forwardChanged still reads the old route.
 */
#include "navigation/Router.h"

#include "core/Variants.h"

Router::Router(QObject *parent)
    : QObject(parent)
{
}

void Router::setRoute(const Route &route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
}

void Router::setRoomOpen(bool open)
{
    if (open == m_roomOpen)
        return;
    m_roomOpen = open;
    emit roomOpenChanged();
}

void Router::setLyricsOpen(bool open)
{
    if (open == m_lyricsOpen)
        return;
    m_lyricsOpen = open;
    emit lyricsOpenChanged();
}

void Router::setModalOpen(bool open)
{
    if (open == m_modalOpen)
        return;
    m_modalOpen = open;
    emit modalOpenChanged();
}

void Router::navigate(const Route &target)
{
    if (target == m_route)
        return;   // the forward history survives
    m_back.append(m_route);
    emit backChanged();
    m_forward.clear();
    emit forwardChanged();
    setRoute(target);
}

void Router::goBack()
{
    if (m_back.isEmpty())
        return;
    // With A and B behind and C shown, B is taken and C goes to the end of the forward list, so
    // goForward returns to C.
    const Route previous = m_back.takeLast();
    emit backChanged();
    m_forward.append(m_route);
    emit forwardChanged();
    setRoute(previous);
}

void Router::goForward()
{
    if (m_forward.isEmpty())
        return;
    const Route next = m_forward.takeLast();
    emit forwardChanged();
    m_back.append(m_route);
    emit backChanged();
    setRoute(next);
}

void Router::followCard(const LibraryCard &card)
{
    const Route followed = Route::collection(card);
    const auto follow = [&](QList<Route> &routes) {
        bool changed = false;
        for (Route &route : routes) {
            // Without the comparison with followed, a card that is already current would make the
            // list notify for nothing. The shown route below needs no such test, since setRoute
            // makes it.
            if (route.kind() == Route::Collection && route.card().source == card.source && route != followed) {
                route = followed;
                changed = true;
            }
        }
        return changed;
    };
    if (follow(m_back))
        emit backChanged();
    if (follow(m_forward))
        emit forwardChanged();
    if (m_route.kind() == Route::Collection && m_route.card().source == card.source)
        setRoute(followed);
}

QVariantList Router::backList() const
{
    return toVariantList(m_back);
}

QVariantList Router::forwardList() const
{
    return toVariantList(m_forward);
}
