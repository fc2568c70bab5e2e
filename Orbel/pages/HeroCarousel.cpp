/*
 * Drives the home carousel: it turns library cards into slides, advances them on a beat and keeps
 * the greeting and date current. Library changes rebuild the slide list, and each tick adds to the
 * elapsed time until the next slide is due. Whether the beat runs is decided in one place from the
 * shown, paused and reduced-motion flags, so each of their setters ends there. The slide list is
 * never empty, and reading the current slide relies on that.
 */
#include "pages/HeroCarousel.h"

#include "core/Translation.h"
#include "core/Variants.h"
#include "core/WebUrl.h"

#include <QFile>
#include <QLocale>

QUrl HeroSlide::imageUrl() const
{
    // QFile wants the ":/" form and QUrl the "qrc:/" form, so ":/hero/158.jpg" is checked and
    // "qrc:/hero/158.jpg" returned.
    const QString path = QStringLiteral(":/hero/%1.jpg").arg(image);
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

HeroTimerTicks::HeroTimerTicks(QObject *parent)
    : HeroTickSource(parent)
    , m_timer(HeroCarousel::step * 1000)
{
    connect(&m_timer, &BeatTimer::timeout, this, &HeroTickSource::ticked);
}

void HeroTimerTicks::setRunning(bool running)
{
    if (running == m_timer.isActive())
        return;
    if (running)
        m_timer.start();
    else
        m_timer.stop();
}

namespace {

// Only the eyebrow is translated here; the title is the card's own and the subtitle must arrive
// ready to show.
HeroSlide cardSlide(const LibraryCard &card, const QString &image, const QString &eyebrow, const QString &subtitle)
{
    return HeroSlide{image, webUrl(card.artworkUrl), translate(eyebrow), card, card.title, subtitle};
}

} // namespace

// Starts with the fixed slides so that current() is valid at once. The clock is set before
// refreshTexts() calls it, and the beat stays off because the carousel is not shown yet.
HeroCarousel::HeroCarousel(QObject *parent)
    : QObject(parent)
    , m_slides(slidesFor({}, {}))
    , m_now([] { return QDateTime::currentDateTime(); })
{
    setTickSource(new HeroTimerTicks(this));
    refreshTexts();
}

// The order is latest album, playlist, second album, and what is missing is skipped: one album
// alone makes a single slide. The fixed slides appear only when both lists are empty.
QList<HeroSlide> HeroCarousel::slidesFor(const QList<LibraryCard> &recentAlbums, const QList<LibraryCard> &playlists)
{
    QList<HeroSlide> slides;
    if (!recentAlbums.isEmpty()) {
        const LibraryCard &album = recentAlbums.first();
        slides.append(cardSlide(album, QStringLiteral("158"), QStringLiteral("REPRENDRE"), album.subtitle));
    }
    if (!playlists.isEmpty()) {
        const LibraryCard &playlist = playlists.first();
        // Every count takes the plural form here, one included.
        const QString subtitle = playlist.trackCount
            ? translate(QStringLiteral("%@ titres"), {QString::number(*playlist.trackCount)})
            : providerName(playlist.provider);
        slides.append(cardSlide(playlist, QStringLiteral("550"), QStringLiteral("TA PLAYLIST"), subtitle));
    }
    if (recentAlbums.size() >= 2) {
        const LibraryCard &album = recentAlbums.at(1);
        slides.append(cardSlide(album, QStringLiteral("827"), QStringLiteral("À RÉÉCOUTER"), album.subtitle));
    }
    if (!slides.isEmpty())
        return slides;

    const auto fixed = [](const char *image, const char *eyebrow, const char *title, const char *subtitle) {
        return HeroSlide{QString::fromLatin1(image), std::nullopt, translate(QString::fromUtf8(eyebrow)),
                         std::nullopt, translate(QString::fromUtf8(title)), translate(QString::fromUtf8(subtitle))};
    };
    return {
        fixed("158", "REPRENDRE", "Ta musique, sur une platine", "Relie tes services pour commencer"),
        fixed("550", "TA PLAYLIST", "Golden hour", "Pour finir la journée en douceur"),
        fixed("827", "À REDÉCOUVRIR", "Nouveautés", "Le meilleur de tes services"),
    };
}

// Morning is 5 to 11 and afternoon 12 to 17; every other hour, such as 18 or 4, gets the evening
// greeting.
QString HeroCarousel::greetingFor(int hour, bool english)
{
    if (hour >= 5 && hour <= 11)
        return translate(QStringLiteral("Bonjour"));
    if (hour >= 12 && hour <= 17)
        // French keeps "Bonjour" all day; English has a greeting of its own for the afternoon.
        return english ? QStringLiteral("Good afternoon") : QStringLiteral("Bonjour");
    return translate(QStringLiteral("Bonsoir"));
}

QString HeroCarousel::dateLineFor(const QDate &date, bool english)
{
    // The locale is named outright so that the date follows the application's language, not the
    // system's.
    const QLocale locale(english ? QStringLiteral("en_US") : QStringLiteral("fr_FR"));
    QString text = locale.toString(date, english ? QStringLiteral("dddd, MMMM d") : QStringLiteral("dddd d MMMM"));
    // An invalid date formats to an empty text, which has no first character to read.
    if (!text.isEmpty())
        text.replace(0, 1, text.at(0).toUpper());
    return text;
}

void HeroCarousel::setRecentAlbums(const QVariantList &cards)
{
    m_recentAlbums = cards;
    emit libraryChanged();
    rebuildSlides();
}

void HeroCarousel::setPlaylists(const QVariantList &cards)
{
    m_playlists = cards;
    emit libraryChanged();
    rebuildSlides();
}

void HeroCarousel::setLibrary(const QList<LibraryCard> &recentAlbums, const QList<LibraryCard> &playlists)
{
    m_recentAlbums = toVariantList(recentAlbums);
    m_playlists = toVariantList(playlists);
    emit libraryChanged();
    rebuildSlides();
}

void HeroCarousel::rebuildSlides()
{
    // Only the first two albums and the first playlist can make a slide.
    QList<HeroSlide> slides = slidesFor(fromVariantList<LibraryCard>(m_recentAlbums, 2), fromVariantList<LibraryCard>(m_playlists, 1));
    if (slides == m_slides)
        return;
    // Copied before the list is replaced, since current() reads from m_slides.
    const HeroSlide before = current();
    m_slides = std::move(slides);
    // A shorter list must never be read past its end: the last slide stands in for a lost one.
    if (m_active >= count())
        setActive(count() - 1);
    emit slidesChanged();
    // The index can stay the same while the slide under it changes, which setActive() would not
    // notice.
    if (!(current() == before))
        emit currentChanged();
}

QVariantList HeroCarousel::slidesList() const
{
    return toVariantList(m_slides);
}

int HeroCarousel::active() const
{
    // The bound holds even while m_active still points past a list that has just become shorter.
    // It needs at least one slide, which slidesFor() provides.
    return qBound(0, m_active, count() - 1);
}

void HeroCarousel::setActive(int index)
{
    if (index == m_active)
        return;
    // Stored without a range check: select() tests the index, tick() wraps it and rebuildSlides()
    // passes the last valid one.
    m_active = index;
    emit activeChanged();
    emit currentChanged();
}

void HeroCarousel::setElapsed(double elapsed)
{
    if (elapsed == m_elapsed)
        return;
    m_elapsed = elapsed;
    emit elapsedChanged();
}

void HeroCarousel::select(int index)
{
    if (index < 0 || index >= count())
        return;
    setActive(index);
    // Reset here as well because setActive() returns early when the active slide is clicked, and
    // its time must still restart.
    setElapsed(0);
    refreshTexts();
}

void HeroCarousel::tick()
{
    // Comes before the early return, so a tick updates the greeting and date even when the slides
    // may not move.
    refreshTexts();
    if (m_paused || m_reduceMotion)
        return;
    const double elapsed = m_elapsed + step;
    if (elapsed >= slideSeconds) {
        // Wraps at the end: with three slides, (2 + 1) % 3 is 0. A single slide follows itself,
        // and only its elapsed time restarts.
        setActive((active() + 1) % count());
        setElapsed(0);
    } else {
        setElapsed(elapsed);
    }
}

void HeroCarousel::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    emit pausedChanged();
    updateTicking();
}

void HeroCarousel::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
    updateTicking();
}

void HeroCarousel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    // The beat stops while the carousel is hidden, so the hour or day may have changed unnoticed.
    refreshTexts();
    updateTicking();
}

void HeroCarousel::setTickSource(HeroTickSource *ticks)
{
    if (m_ticks == ticks)
        return;
    // Stops and disconnects the old source first, so that two beats never drive tick() together.
    // Only a source parented to this carousel is deleted; another one stays with its owner.
    // Deletion is deferred because the call may come from the source's own signal.
    if (m_ticks) {
        m_ticks->setRunning(false);
        disconnect(m_ticks, nullptr, this, nullptr);
        if (m_ticks->parent() == this)
            m_ticks->deleteLater();
    }
    m_ticks = ticks;
    if (m_ticks)
        connect(m_ticks, &HeroTickSource::ticked, this, &HeroCarousel::tick);
    updateTicking();
}

void HeroCarousel::setClock(std::function<QDateTime()> now)
{
    // Must be callable, as refreshTexts() invokes it immediately and again on each tick.
    m_now = std::move(now);
    refreshTexts();
}

void HeroCarousel::updateTicking()
{
    if (!m_ticks)
        return;
    const bool wanted = m_shown && !m_paused && !m_reduceMotion;
    // Compared with the source's own state, so a newly set source is brought into line and the
    // signal is sent only for a real switch.
    if (wanted == m_ticks->running())
        return;
    m_ticks->setRunning(wanted);
    emit tickingChanged();
}

void HeroCarousel::refreshTexts()
{
    const QDateTime now = m_now();
    const bool english = isEnglish();
    QString greeting = greetingFor(now.time().hour(), english);
    QString dateLine = dateLineFor(now.date(), english);
    // Ticks come ten times a second, so the signal is held back unless one of the texts differs.
    if (greeting == m_greeting && dateLine == m_dateLine)
        return;
    m_greeting = std::move(greeting);
    m_dateLine = std::move(dateLine);
    emit textsChanged();
}
