#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The streaming services, in their fixed order.
enum class MusicProvider : quint8 { spotify, appleMusic, deezer };

// The wire value ("spotify", "apple_music", "deezer"): the provider's identity wherever it
// leaves memory (queries, database columns, settings, track ids, card sources).
QString providerId(MusicProvider provider);
// The name shown to the user ("Spotify", "Apple Music", "Deezer").
QString providerName(MusicProvider provider);
// Exact, case-sensitive match against the wire values; anything else gives no provider.
std::optional<MusicProvider> providerFromId(const QString &id);
// The three providers in declaration order.
const QList<MusicProvider> &allProviders();

// JSON form: the wire value as a string. Anything else throws DecodeError.
QJsonValue providerToJson(MusicProvider provider);
MusicProvider providerFromJson(const QJsonValue &value, const QString &what = QStringLiteral("provider"));
// A provider field of a record: required (missing or null fails) or optional (both give none;
// a present value that is no wire value still fails).
MusicProvider requiredProvider(const QJsonObject &object, const QString &key);
std::optional<MusicProvider> optionalProvider(const QJsonObject &object, const QString &key);

// Track ids are "<wire value>:<service id>"; the first colon separates them.
std::optional<MusicProvider> providerOfTrackId(const QString &trackId);
// Everything after the first colon (further colons included); empty without a colon.
QString serviceIdOfTrackId(const QString &trackId);
QString makeTrackId(MusicProvider provider, const QString &serviceId);

size_t qHash(MusicProvider provider, size_t seed = 0) noexcept;
