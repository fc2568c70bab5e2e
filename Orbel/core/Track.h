/*
 * Holds a track as a plain value that C++ copies and compares and QML reads through its
 * properties. Provider and service id are not stored but worked out from the id at each read, so
 * they cannot disagree with it.
 */
#pragma once

#include "core/MusicProvider.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One playable track. Identity in lists is `id`; equality covers every field.
struct Track
{
    Q_GADGET
    QML_VALUE_TYPE(track)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString album MEMBER album)
    Q_PROPERTY(QString albumId MEMBER albumId)
    Q_PROPERTY(QString format MEMBER format)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString cover READ coverText)
    Q_PROPERTY(bool hasCover READ hasCover)
    Q_PROPERTY(QString providerId READ providerIdText)
    Q_PROPERTY(QString serviceId READ serviceId)

public:
    QString id;
    QString title;
    QString artist;
    QString album;
    QString albumId;
    QString format;
    double duration = 0;
    QString label;
    // Unset and empty are different values: they compare unequal and hasCover tells them apart,
    // but coverText gives an empty string for both.
    std::optional<QString> cover;

    static Track fromJson(const QJsonObject &object);   // throws DecodeError
    QJsonObject toJson() const;

    std::optional<MusicProvider> provider() const { return providerOfTrackId(id); }
    QString serviceId() const { return serviceIdOfTrackId(id); }

    QString coverText() const { return cover.value_or(QString()); }
    bool hasCover() const { return cover.has_value(); }
    QString providerIdText() const;

    // A new member joins this comparison by itself, whereas fromJson, toJson and qHash list their
    // fields by hand and must be extended with it.
    friend bool operator==(const Track &, const Track &) = default;
};

size_t qHash(const Track &track, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(Track)
