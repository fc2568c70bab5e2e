#pragma once

#include "core/Track.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Fetches the current track's lyrics once it has played for three seconds, so that the lyrics
// views find them in the lyrics client's memory when they open. At most once per track while it
// stays current; a failure is dropped and not tried again until the track changes.
class LyricsPrefetch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The id of the track fetched for, or "".
    Q_PROPERTY(QString prefetchedFor READ prefetchedForText NOTIFY prefetchedForChanged)

public:
    using Loader = std::function<QCoro::Task<>(Track)>;
    static constexpr double after = 3.0;

    explicit LyricsPrefetch(QObject *parent = nullptr);

    // Tests replace the lyrics client.
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    QString prefetchedForText() const { return m_prefetchedFor.value_or(QString()); }

    // The player's position moved to `position` with `track` current (a Track value or nothing).
    Q_INVOKABLE void positionMoved(const QVariant &track, bool playing, double position);
    // The current track changed: the next one is fetched after its own first seconds.
    Q_INVOKABLE void trackChanged();

signals:
    void prefetchedForChanged();

private:
    void setPrefetchedFor(std::optional<QString> id);

    Loader m_loader;
    std::optional<QString> m_prefetchedFor;
};
