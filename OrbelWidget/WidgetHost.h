#pragma once

#include "Provider.h"
#include "WidgetPlacements.h"

#include <QDBusMessage>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class WidgetImages;

// Runs one placed widget's timeline, as a desktop's widget host does: it asks the provider for a
// timeline, shows each entry at its date, asks again after the last entry when the policy is
// `atEnd`, and asks again whenever the application sends its reload signal for the kind
// "NowPlaying". The views read `entry`; the size and "Fond" choice are kept per placement.
// While a track plays it also asks again as soon as the application that stored it has ended, so
// a crashed application leaves a still widget that costs nothing, not one that turns for ever.
// `systemDark` follows the desktop's appearance while the host runs.
class WidgetHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by orbel-widget-host")
    Q_PROPERTY(QVariantMap entry READ entryMap NOTIFY entryChanged)
    Q_PROPERTY(QString family READ familyName NOTIFY familyChanged)
    Q_PROPERTY(QString background READ backgroundName NOTIFY backgroundChanged)
    Q_PROPERTY(QSizeF size READ size NOTIFY familyChanged)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString backgroundTitle READ backgroundTitle CONSTANT)
    Q_PROPERTY(QVariantList backgroundChoices READ backgroundChoices CONSTANT)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)

public:
    // `images` (may be null) receives each timeline's pictures for the views.
    WidgetHost(std::shared_ptr<Provider> provider, WidgetPlacements placements, QString placement,
               WidgetImages *images = nullptr, QObject *parent = nullptr);

    // The wall clock by default; tests give their own and call `showDueEntries` themselves.
    void setClock(Provider::Clock clock) { m_clock = std::move(clock); }

    // Shows the placeholder, then asks for the first timeline.
    void start();
    // Listens for the application's reload signal on the session bus.
    bool listen();
    // Asks for a new timeline; an answer to an older request is dropped.
    void reload();

    // Shows the latest entry whose date has come and sets the timer for the next one; at the
    // last entry of an `atEnd` timeline, asks again.
    void showDueEntries();
    // When the timer is due next, in seconds since 1970; none when it is not set.
    std::optional<double> nextWake() const { return m_nextWake; }
    const Timeline &timeline() const { return m_timeline; }
    const Entry &current() const { return m_current; }
    int requests() const { return m_requests; }

    QVariantMap entryMap() const;
    QString familyName() const { return NowPlayingWidget::familyName(m_family); }
    QString backgroundName() const { return WidgetBackgrounds::rawValue(m_style.background); }
    QSizeF size() const { return NowPlayingWidget::displaySize(m_family); }
    // The host's own texts, in the desktop's language (HostLanguage).
    QString displayName() const;
    QString description() const;
    QString backgroundTitle() const;
    QVariantList backgroundChoices() const;
    bool systemDark() const { return m_systemDark; }
    // The host's clock (seconds since 1970), which the views' live bar and time follow.
    Q_INVOKABLE double now() const { return m_clock(); }

    // Keeps the choice for this placement and asks for a timeline with it; an unknown value
    // changes nothing.
    Q_INVOKABLE void setBackground(const QString &raw);
    Q_INVOKABLE void setFamily(const QString &name);

signals:
    void entryChanged();
    void familyChanged();
    void backgroundChanged();
    void systemDarkChanged();
    // A timeline was received and its first due entry shown.
    void timelineShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onReloadSignal(const QDBusMessage &message);

private:
    QCoro::Task<> request();
    void show(const Entry &entry);
    // Hands the disc of `entry` (shared by its whole timeline) to the views, and lets go of the
    // previous one: only what is shown is kept.
    void publishDisc(const Entry &entry);
    void followAppearance();

    std::shared_ptr<Provider> m_provider;
    WidgetPlacements m_placements;
    QString m_placement;
    WidgetImages *m_images;
    WidgetStyle m_style;
    WidgetFamily m_family;
    Provider::Clock m_clock;
    Timeline m_timeline;
    qsizetype m_shown = -1;
    Entry m_current;
    QString m_discKey;
    QString m_faceUrl;
    int m_generation = 0;
    int m_requests = 0;
    QTimer m_timer;
    std::optional<double> m_nextWake;
    bool m_systemDark = false;
};
