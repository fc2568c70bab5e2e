#pragma once

#include "core/LibraryCard.h"
#include "design/BeatTimer.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// One slide of the home carousel: a photograph of the application's own (by resource name), the
// card's cover when it has a usable one, and the texts. The fixed slides have no card.
struct HeroSlide
{
    Q_GADGET
    QML_VALUE_TYPE(heroSlide)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QUrl imageUrl READ imageUrl)          // empty when the application lacks the picture
    Q_PROPERTY(QUrl artwork READ artworkUrl)
    Q_PROPERTY(bool hasArtwork READ hasArtwork)
    Q_PROPERTY(QString eyebrow MEMBER eyebrow)
    Q_PROPERTY(LibraryCard card READ cardValue)
    Q_PROPERTY(bool hasCard READ hasCard)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    QString image;
    std::optional<QUrl> artwork;
    QString eyebrow;
    std::optional<LibraryCard> card;
    QString title;
    QString subtitle;

    QUrl imageUrl() const;
    QUrl artworkUrl() const { return artwork.value_or(QUrl()); }
    bool hasArtwork() const { return artwork.has_value(); }
    LibraryCard cardValue() const { return card.value_or(LibraryCard()); }
    bool hasCard() const { return card.has_value(); }

    friend bool operator==(const HeroSlide &, const HeroSlide &) = default;
};

// What makes the carousel move on: a steady 0.1 s beat while running. Tests give the carousel a
// source they step by hand.
class HeroTickSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setRunning(bool running) = 0;
    virtual bool running() const = 0;
signals:
    void ticked();
};

class HeroTimerTicks : public HeroTickSource
{
    Q_OBJECT
public:
    explicit HeroTimerTicks(QObject *parent = nullptr);
    void setRunning(bool running) override;
    bool running() const override { return m_timer.isActive(); }

private:
    BeatTimer m_timer;
};

// The model behind the home page's carousel: the slides made from the library's first albums and
// playlist (or three fixed ones), the slide shown, and how long it has been shown.
//
// Each tick adds 0.1 s to `elapsed`; once it reaches 7 s the next slide shows and `elapsed`
// starts again. Since 0.1 is not exact in binary, 70 additions stay just under 7, so a slide
// turns on the 71st tick. Nothing moves while the pointer rests on the carousel (`paused`) or
// while reduced motion is asked for, and the beat itself only runs while the carousel is on
// screen and free to move.
class HeroCarousel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList recentAlbums READ recentAlbums WRITE setRecentAlbums NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList playlists READ playlists WRITE setPlaylists NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList slides READ slidesList NOTIFY slidesChanged)
    Q_PROPERTY(int count READ count NOTIFY slidesChanged)
    Q_PROPERTY(int active READ active NOTIFY activeChanged)
    Q_PROPERTY(HeroSlide current READ current NOTIFY currentChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double progress READ progress NOTIFY elapsedChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY textsChanged)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY textsChanged)

public:
    static constexpr double step = 0.1;
    static constexpr double slideSeconds = 7;

    explicit HeroCarousel(QObject *parent = nullptr);

    // The slides for a library's recent albums and playlists; never empty.
    static QList<HeroSlide> slidesFor(const QList<LibraryCard> &recentAlbums, const QList<LibraryCard> &playlists);
    // The greeting for an hour of the day (0–23).
    static QString greetingFor(int hour, bool english);
    // "Lundi 3 mars" / "Monday, March 3": weekday, day and month in full, first letter upper-case.
    static QString dateLineFor(const QDate &date, bool english);

    QVariantList recentAlbums() const { return m_recentAlbums; }
    QVariantList playlists() const { return m_playlists; }
    void setRecentAlbums(const QVariantList &cards);
    void setPlaylists(const QVariantList &cards);
    void setLibrary(const QList<LibraryCard> &recentAlbums, const QList<LibraryCard> &playlists);

    const QList<HeroSlide> &slides() const { return m_slides; }
    QVariantList slidesList() const;
    int count() const { return int(m_slides.size()); }
    int active() const;
    HeroSlide current() const { return m_slides.at(active()); }
    double elapsed() const { return m_elapsed; }
    double progress() const { return qMin(m_elapsed / slideSeconds, 1.0); }
    bool paused() const { return m_paused; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool shown() const { return m_shown; }
    bool ticking() const { return m_ticks && m_ticks->running(); }
    QString greeting() const { return m_greeting; }
    QString dateLine() const { return m_dateLine; }

    void setPaused(bool paused);
    void setReduceMotion(bool reduce);
    void setShown(bool shown);

    // An indicator's click: shows that slide (the active one included) from the start.
    Q_INVOKABLE void select(int index);
    // One beat of the clock.
    void tick();

    // Collaborators for tests: the beat and the present time.
    void setTickSource(HeroTickSource *ticks);
    void setClock(std::function<QDateTime()> now);

signals:
    void libraryChanged();
    void slidesChanged();
    void activeChanged();
    void currentChanged();
    void elapsedChanged();
    void pausedChanged();
    void reduceMotionChanged();
    void shownChanged();
    void tickingChanged();
    void textsChanged();

private:
    void rebuildSlides();
    void setActive(int index);
    void setElapsed(double elapsed);
    void updateTicking();
    void refreshTexts();

    QVariantList m_recentAlbums;
    QVariantList m_playlists;
    QList<HeroSlide> m_slides;
    int m_active = 0;
    double m_elapsed = 0;
    bool m_paused = false;
    bool m_reduceMotion = false;
    bool m_shown = false;
    QPointer<HeroTickSource> m_ticks;
    std::function<QDateTime()> m_now;
    QString m_greeting;
    QString m_dateLine;
};
