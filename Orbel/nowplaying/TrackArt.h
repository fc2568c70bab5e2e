#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The cover of a track as an address the views may load: only one that parses strictly as an
// http or https URL with a host; anything else is no cover.
class TrackArt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TrackArt(QObject *parent = nullptr) : QObject(parent) {}

    // The cover of a Track value; an empty URL without one.
    Q_INVOKABLE QUrl coverUrl(const QVariant &track) const;
};
