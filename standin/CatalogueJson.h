#pragma once

#include "Catalogue.h"

#include <QJsonObject>

class StandinState;

// The catalogue as the backend words it: tracks and cards in their camel-case answer shapes.
namespace CatalogueJson {
QString artworkUrl(const StandinState &state, const QString &key, int size = 600);
QString audioUrl(const StandinState &state, const QString &service, const QString &key);
QString format(Provider provider);
QJsonObject track(const StandinState &state, Provider provider, const CatalogueSong &song);
QJsonObject albumCard(const StandinState &state, Provider provider, const CatalogueAlbum &album);
QJsonObject playlistCard(const StandinState &state, Provider provider, const CataloguePlaylist &playlist);
QString source(Provider provider, const QString &kind, const QString &serviceId);
}
