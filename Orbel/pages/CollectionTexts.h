#pragma once

#include "core/LibraryCard.h"
#include "core/Track.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The texts around a list of tracks: the head of a collection or of the liked songs, and the
// play button's label. QML reaches them through the `CollectionTexts` singleton.
class CollectionTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CollectionTexts(QObject *parent = nullptr) : QObject(parent) {}

    // The whole minutes of the tracks' summed durations: "%@ h %@ min" from an hour on, else
    // "%@ min"; none under one minute.
    static std::optional<QString> totalDuration(const QList<Track> &tracks);
    // "<service> · <count> · <duration>" for a playlist or album: the count of the loaded tracks,
    // else the card's own count; the duration only once the tracks are loaded.
    static QString collectionMeta(const LibraryCard &card, const std::optional<QList<Track>> &tracks);
    // "<count> · <duration>" for the liked songs.
    static QString likedMeta(const QList<Track> &tracks);

    // `tracks` is a list of tracks, or undefined while they are not loaded.
    Q_INVOKABLE QString meta(const LibraryCard &card, const QVariant &tracks) const;
    Q_INVOKABLE QString liked(const QVariantList &tracks) const { return likedMeta(trackList(tracks)); }
    Q_INVOKABLE QString totalDurationText(const QVariantList &tracks) const
    {
        return totalDuration(trackList(tracks)).value_or(QString());
    }
    // {text, symbol} of a play/pause button: "Pause" while the list plays, else the play text.
    Q_INVOKABLE QVariantMap playPauseLabel(bool playing, const QString &playText) const;

    static QList<Track> trackList(const QVariantList &tracks);
};
