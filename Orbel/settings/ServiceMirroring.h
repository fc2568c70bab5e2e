#pragma once

#include "core/MusicProvider.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class Toaster;

// Whether a like or a playlist made in Orbel is mirrored on each linked service: the
// "auto_update" column of the user's "music_connections" rows. Loaded when the settings page
// shows it, written optimistically and put back with a toast when the database refuses. Writes
// for one service go out one after another, so the last flip always decides what both the switch
// and the database hold.
class ServiceMirroring : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Toaster *toaster READ toaster WRITE setToaster NOTIFY toasterChanged)
    // A load has succeeded at least once.
    Q_PROPERTY(bool loaded READ loaded NOTIFY valuesChanged)
    // Wire value → on, for the rows loaded (and the flips made since).
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)

public:
    // One decoded row: both keys required and not null.
    struct Row
    {
        QString provider;
        bool autoUpdate = true;
        static Row fromJson(const QJsonObject &object);   // throws DecodeError
    };

    static constexpr auto table = "music_connections";
    static constexpr auto column = "auto_update";

    explicit ServiceMirroring(QObject *parent = nullptr);

    Toaster *toaster() const { return m_toaster; }
    void setToaster(Toaster *toaster);
    bool loaded() const { return m_on.has_value(); }
    QVariantMap values() const;
    // A service without a loaded row reads as on.
    bool isOn(MusicProvider provider) const;

    // The rows in the order received: unknown services are skipped, the first row of a service wins.
    static QHash<MusicProvider, bool> valuesOf(const QList<Row> &rows);

    Q_INVOKABLE void load() { loadValues(); }
    Q_INVOKABLE void setAuto(const QString &providerId, bool on);
    QCoro::Task<> loadValues();
    QCoro::Task<> setAutoValue(MusicProvider provider, bool on);

signals:
    void toasterChanged();
    void valuesChanged();

private:
    QCoro::Task<> sendQueued(MusicProvider provider);
    void setEntry(MusicProvider provider, bool on);

    QPointer<Toaster> m_toaster;
    std::optional<QHash<MusicProvider, bool>> m_on;
    // Values waiting to be sent, per service; a service with an entry has its sender running.
    QHash<MusicProvider, QList<bool>> m_queued;
    int m_loadGeneration = 0;
};
