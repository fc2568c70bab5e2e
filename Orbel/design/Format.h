#pragma once

#include "core/LibraryCard.h"
#include "core/Track.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Text forms and small pure functions the shared views draw with. QML reaches them through the
// `Format` singleton; C++ callers and tests use the static functions.
class Format : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The orders a track table can show its tracks in (declaration order is the menu's order).
    enum TrackOrder { Added, Title, Artist };
    Q_ENUM(TrackOrder)

    explicit Format(QObject *parent = nullptr) : QObject(parent) {}

    // Whole minutes, a colon and two-digit seconds: 59.9 → "0:59", 5400 → "90:00". Fractions are
    // dropped, negatives read "0:00"; NaN reads "0:00" and infinities are clamped.
    static QString duration(double seconds);
    // The names of an artist credit: cut at ", ", pieces that start with "the " or are a suffix
    // word (jr, sr, inc, with or without a dot) stay with the name before them; empty names go.
    static QStringList splitArtists(const QString &credit);
    // The service named by a track id's prefix, as its wire value; empty when there is none.
    static QString trackProvider(const QString &trackId);
    // "1 titre" for exactly one track, else "%@ titres" with the count, translated.
    static QString trackCount(qint64 count);
    // The detail line of a card: the track count (and subtitle) of a playlist, else the
    // subtitle, else the service's name.
    static QString cardDetail(const LibraryCard &card);
    // Positions of `tracks` in the shown order; stable, locale-aware, digits by value.
    static QList<int> sortedPositions(const QList<Track> &tracks, TrackOrder order);

    Q_INVOKABLE QString formatDuration(double seconds) const { return duration(seconds); }
    Q_INVOKABLE QStringList artistNames(const QString &credit) const { return splitArtists(credit); }
    Q_INVOKABLE QString providerOf(const QString &trackId) const { return trackProvider(trackId); }
    Q_INVOKABLE QString detailOf(const LibraryCard &card) const { return cardDetail(card); }
    Q_INVOKABLE QString trackCountText(qint64 count) const { return trackCount(count); }
    Q_INVOKABLE QString orderLabel(int order) const;   // French, to be passed through Tr.t
    Q_INVOKABLE QString orderIcon(int order) const;
    // What a cover view may load: the application's own images, or an address from outside that
    // reads strictly as an http or https URL; anything else gives an empty URL.
    Q_INVOKABLE QUrl artworkSource(const QUrl &url) const;

    // Value builders for previews, the gallery and tests: a Track or a LibraryCard from a plain
    // object with the record's fields ("cover" and "artworkUrl" absent when empty).
    Q_INVOKABLE Track track(const QVariantMap &fields) const;
    Q_INVOKABLE LibraryCard card(const QVariantMap &fields) const;
    Q_INVOKABLE bool sameTrack(const QVariant &a, const QVariant &b) const;
};
