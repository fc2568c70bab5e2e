/*
 * Drives the widget in a loop: a request awaits a timeline, publishes its disc, and hands over to
 * `showDueEntries`, which shows the due entry and either arms the single-shot timer or makes a new
 * request. The reload signal and a change of background or family enter the same loop through
 * `reload`. Requests may overlap, and a generation counter decides which answer counts. The
 * appearance is followed separately and needs no new timeline.
 */
#include "WidgetHost.h"

#include "HostLanguage.h"
#include "WidgetImages.h"
#include "appearance/SystemAppearance.h"
#include "playback/WidgetCommand.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <atomic>
#include <cmath>

// `m_style` and `m_family` are read from the members, not from the parameters, which are already
// moved from. This relies on `m_placements` and `m_placement` being declared before them in the
// class.
WidgetHost::WidgetHost(std::shared_ptr<Provider> provider, WidgetPlacements placements, QString placement,
                       WidgetImages *images, QObject *parent)
    : QObject(parent), m_provider(std::move(provider)), m_placements(std::move(placements)),
      m_placement(std::move(placement)), m_images(images), m_style(m_placements.style(m_placement)),
      m_family(m_placements.family(m_placement)),
      m_clock([] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
{
    m_timer.setSingleShot(true);
    // Entries can be one second apart; Qt's default coarse timer may be off by 5 percent.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WidgetHost::showDueEntries);
    connect(&SystemAppearance::instance(), &SystemAppearance::schemeChanged, this, &WidgetHost::followAppearance);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    followAppearance();
}

void WidgetHost::followAppearance()
{
    // The desktop's choice (the portal, or ORBEL_COLOR_SCHEME); without one, the palette's.
    const SystemAppearance &appearance = SystemAppearance::instance();
    bool dark = appearance.prefersDark();
    // The cast skips the palette when the application object is not a GUI one. Lightness runs from
    // 0 to 255, so 127 counts as dark and 128 as light.
    if (appearance.scheme() == SystemAppearance::Scheme::noPreference && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    if (dark == m_systemDark)
        return;
    m_systemDark = dark;
    emit systemDarkChanged();
}

bool WidgetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        followAppearance();
    // The base class returns false, so the application still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void WidgetHost::start()
{
    const Entry placeholder = m_provider->placeholder();
    // Comes before `show`, whose signal makes the views read the map holding `m_faceUrl`.
    publishDisc(placeholder);
    show(placeholder);
    reload();
}

bool WidgetHost::listen()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The empty service name accepts the signal from any sender on the bus. The connection is by
    // name, so `onReloadSignal` has to remain a slot with this signature.
    return bus.connect(QString(), QLatin1String(WidgetCommands::path), QLatin1String(WidgetCommands::interface),
                       QLatin1String(WidgetCommands::reloadMember), this, SLOT(onReloadSignal(QDBusMessage)));
}

void WidgetHost::onReloadSignal(const QDBusMessage &message)
{
    // A reload only makes the host read the store again, so any sender may ask for it.
    const QVariantList arguments = message.arguments();
    if (!arguments.isEmpty() && arguments.first().toString() == NowPlayingWidget::kind())
        reload();
}

void WidgetHost::reload()
{
    // The returned task is dropped on purpose: a QCoro coroutine runs to its end without its task
    // object.
    request();
}

QCoro::Task<> WidgetHost::request()
{
    // With two quick reloads numbered 5 and 6, the answer to 5 finds the counter at 6 and is
    // dropped, whichever arrives first.
    const int generation = ++m_generation;
    ++m_requests;
    // The host may be destroyed during the await. The local `provider` keeps the provider alive
    // for its own coroutine, and `self` must be tested before any member is read.
    QPointer<WidgetHost> self(this);
    const std::shared_ptr<Provider> provider = m_provider;
    const WidgetContext context{m_family, size()};
    Timeline timeline = co_await provider->timeline(m_style, context);
    if (!self || generation != m_generation)
        co_return;   // a newer request answers instead
    m_timeline = std::move(timeline);
    // Forces the first due entry to be shown even when its index equals that of the old timeline.
    m_shown = -1;
    m_timer.stop();
    m_nextWake.reset();
    publishDisc(m_timeline.entries.first());
    showDueEntries();
    emit timelineShown();
}

void WidgetHost::showDueEntries()
{
    const QList<Entry> &entries = m_timeline.entries;
    if (entries.isEmpty())
        return;
    const double now = m_clock();
    qsizetype due = 0;
    // Expects dates in ascending order. For dates 100, 101 and 102 at 101.5, `due` is 1; a late
    // wake skips the entries already passed. The first entry is shown even before its date.
    for (qsizetype i = 0; i < entries.size() && entries[i].date <= now; ++i)
        due = i;
    if (due != m_shown) {
        m_shown = due;
        show(entries[due]);
    }
    if (m_current.state && m_provider->writerGone(*m_current.state)) {
        // The application ended without storing the track paused: read the store again, which
        // now says paused, and stop waking.
        m_timer.stop();
        m_nextWake.reset();
        reload();
        return;
    }
    if (due + 1 < entries.size()) {
        const double next = entries[due + 1].date;
        m_nextWake = next;
        // Rounded up so the timer does not aim before the date: from 101.5 to 102 it waits 500 ms.
        // A wake that still comes early shows nothing new and sets the timer again.
        m_timer.start(int(std::max(0.0, std::ceil((next - now) * 1000))));
        return;
    }
    m_timer.stop();
    m_nextWake.reset();
    // Asks as soon as the last entry is shown. The policy must not be `atEnd` for a single entry,
    // or each answer would at once cause another request.
    if (m_timeline.policy == Timeline::Policy::atEnd)
        reload();
}

void WidgetHost::show(const Entry &entry)
{
    // A copy, so the shown entry outlives the timeline it came from.
    m_current = entry;
    emit entryChanged();
}

void WidgetHost::publishDisc(const Entry &entry)
{
    if (!m_images)
        return;
    // A new key per timeline, so the views load the new face instead of one they hold; unique in
    // the process, since the engine's picture cache outlives any one host.
    static std::atomic<quint64> discs = 0;
    const QString previous = m_discKey;
    m_discKey = QStringLiteral("t%1").arg(++discs);
    m_faceUrl = m_images->putDisc(m_discKey, {entry.record, entry.vinyl, entry.cover});
    if (!previous.isEmpty())
        m_images->removeDisc(previous);
}

QVariantMap WidgetHost::entryMap() const
{
    const Entry &e = m_current;
    QVariantMap map{
        {QStringLiteral("date"), e.date},
        {QStringLiteral("background"), WidgetBackgrounds::rawValue(e.background)},
        {QStringLiteral("hasState"), e.state.has_value()},
        {QStringLiteral("elapsed"), e.elapsed()},
        {QStringLiteral("angle"), e.angle()},
        {QStringLiteral("turn"), e.turn() ? QVariant(*e.turn()) : QVariant()},
        {QStringLiteral("spins"), e.discSpins()},
        {QStringLiteral("face"), m_faceUrl},
        {QStringLiteral("hasCover"), !e.cover.isNull()},
        {QStringLiteral("hasVinyl"), !e.vinyl.isNull()},
    };
    // These keys are absent without a snapshot, so a reader has to check `hasState` first;
    // `record` is likewise absent when the cover is the whole record.
    if (e.state) {
        map.insert(QStringLiteral("title"), e.state->title);
        map.insert(QStringLiteral("artist"), e.state->artist);
        map.insert(QStringLiteral("duration"), e.state->duration);
        map.insert(QStringLiteral("position"), e.state->position);
        map.insert(QStringLiteral("playing"), e.state->playing);
        map.insert(QStringLiteral("shuffle"), e.state->shuffle);
        map.insert(QStringLiteral("repeatOne"), e.state->repeatOne);
    }
    if (e.record) {
        map.insert(QStringLiteral("record"), QVariantMap{
            {QStringLiteral("width"), e.record->width}, {QStringLiteral("height"), e.record->height},
            {QStringLiteral("x"), e.record->x}, {QStringLiteral("y"), e.record->y},
            {QStringLiteral("r"), e.record->r}, {QStringLiteral("label"), e.record->label}});
    }
    return map;
}

QString WidgetHost::displayName() const
{
    return HostLanguage::translate(NowPlayingWidget::displayName());
}

QString WidgetHost::description() const
{
    return HostLanguage::translate(NowPlayingWidget::description());
}

QString WidgetHost::backgroundTitle() const
{
    return HostLanguage::translate(WidgetBackgrounds::typeDisplayText());
}

QVariantList WidgetHost::backgroundChoices() const
{
    QVariantList choices;
    for (WidgetBackground background : WidgetBackgrounds::all()) {
        // `value` stays untranslated because `setBackground` takes it back; only `text` follows
        // the language.
        choices.append(QVariantMap{{QStringLiteral("value"), WidgetBackgrounds::rawValue(background)},
                                   {QStringLiteral("text"), HostLanguage::translate(WidgetBackgrounds::displayText(background))}});
    }
    return choices;
}

void WidgetHost::setBackground(const QString &raw)
{
    const auto background = WidgetBackgrounds::fromRawValue(raw);
    if (!background)
        return;
    // Changed before `reload`, since the request reads `m_style` as it starts.
    m_style.background = *background;
    m_placements.setStyle(m_placement, m_style);
    emit backgroundChanged();
    reload();
}

void WidgetHost::setFamily(const QString &name)
{
    const auto family = NowPlayingWidget::familyFromName(name);
    if (!family)
        return;
    m_family = *family;
    m_placements.setFamily(m_placement, m_family);
    // Also announces `size`, which is computed from the family.
    emit familyChanged();
    reload();
}
