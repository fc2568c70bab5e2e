#pragma once

#include "core/LinkedService.h"
#include "core/MusicProvider.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class Session;

// What a service row of the profile page says about its service: the link, the account name and
// how long ago the last sync was, or what went wrong. Worked out when the row is drawn; nothing
// redraws it as time passes.
class ServiceStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ServiceStatus *create(QQmlEngine *, QJSEngine *) { return new ServiceStatus; }

    // The status line in the active language; `service` is absent when the service is not linked.
    static QString text(MusicProvider provider, const std::optional<LinkedService> &service, const QDateTime &now);
    // Drawn in the error colour: a sync error of any value, even one that has no sentence of its own.
    static bool isError(const std::optional<LinkedService> &service);
    // "5 minutes ago" / "il y a 5 minutes": the largest whole unit (minute up to year) of the time
    // from `then` to `now`.
    static QString timeAgo(const QDateTime &then, const QDateTime &now, bool english);

    // For a row: { known, linked, text, error } of the provider's first linked service in the
    // session's library, now; not `known` (loading, or unknown after a failed load) until a load
    // has read the library. A binding that should follow the library and the language reads
    // `App.session.services`, `App.session.libraryLoaded`, `App.session.libraryFailed` and
    // `Tr.localeName` too.
    Q_INVOKABLE QVariantMap describe(Session *session, const QString &providerId) const;

    static std::optional<LinkedService> linkedService(const Session &session, MusicProvider provider);
};
