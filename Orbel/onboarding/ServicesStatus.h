#pragma once

#include "account/ServicesRun.h"
#include "core/MusicProvider.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// What the services step shows for its runs: the footer's button, the status line of the run
// started last with its counters, and the counters' numbers. Plain functions over the runs;
// QML reaches them as the singleton ServicesStatus, handing it the step's ServicesRun.
class ServicesStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Footer { later, background, proceed };
    enum class Kind { working, done, error };

    struct Line
    {
        MusicProvider provider;
        Kind kind;
        QString text;
        bool counters;
    };
    struct Counter
    {
        std::optional<int> to;      // none: the pending text shows
        std::optional<int> total;   // none: "…"
        friend bool operator==(const Counter &, const Counter &) = default;
    };

    // The services the step offers, in order.
    static QList<MusicProvider> offered() { return {MusicProvider::spotify, MusicProvider::appleMusic}; }

    static bool stillWorking(ServicesRun::Stage stage);
    static Footer footer(const QHash<MusicProvider, ServicesRun::Run> &runs);
    // Some offered service is counting or syncing: the skip hint's clock runs.
    static bool countingOrSyncing(const QHash<MusicProvider, ServicesRun::Run> &runs);
    static Line line(MusicProvider provider, const ServicesRun::Run &run);
    static Counter counter(const ServicesRun::Run &run, bool playlists);
    // A counter's number: grouped the English way in English, the French way otherwise.
    static QString format(qint64 n);
    // A counter's text for the value shown now (none: the pending text).
    static QString counterText(std::optional<double> shown, std::optional<int> total, bool playlists);

    static ServicesStatus *create(QQmlEngine *, QJSEngine *);

    // A new, empty set of runs for a services step. It is not the view's: the step hands it back
    // with releaseWhenIdle() when it goes, and runs still going finish first.
    Q_INVOKABLE ServicesRun *newRuns();

    // "continue", "background" or "later".
    Q_INVOKABLE QString footerName(ServicesRun *model) const;
    Q_INVOKABLE bool hintClockRuns(ServicesRun *model) const;
    // {id, kind ("working", "done", "error"), text, counters, playlists (the playlists counter
    // shows)}, or an empty map when nothing was started.
    Q_INVOKABLE QVariantMap currentLine(ServicesRun *model) const;
    // {to, total} of the current run's titles or playlists counter (undefined where none).
    Q_INVOKABLE QVariantMap currentCounter(ServicesRun *model, bool playlists) const;
    Q_INVOKABLE QString counterLabel(const QVariant &shown, const QVariant &total, bool playlists) const;
    // The row of `providerId` is dimmed and disabled: the service is linked or has a run that did
    // not fail.
    Q_INVOKABLE bool active(ServicesRun *model, const QVariantList &linked, const QString &providerId) const;
    // Rows take taps only while the session is signed in.
    Q_INVOKABLE bool signedIn(Session *session) const { return session && session->state() == Session::State::signedIn; }
    Q_INVOKABLE bool done(ServicesRun *model, const QString &providerId) const;
};
