#pragma once

#include "core/Track.h"
#include "playback/SongLyrics.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QCoro/QCoroTask>

// The lyrics of the current track for one lyrics view, with the view's own state: loading, the
// lyrics, or a message and whether trying again can help. A load is keyed by the track's id and
// the retry count; a new key starts a new load and the older one, when it ends, writes nothing.
// Loads start once the view is complete, so a view opened anew loads again (usually from the
// lyrics client's cache).
class LyricsLoader : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The current track (a Track value), or undefined.
    Q_PROPERTY(QVariant track READ trackValue WRITE setTrack NOTIFY trackChanged)
    Q_PROPERTY(int attempt READ attempt NOTIFY attemptChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool retryable READ retryable NOTIFY retryableChanged)
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY lyricsChanged)
    // At least one line has a start time.
    Q_PROPERTY(bool timed READ timed NOTIFY lyricsChanged)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY lyricsChanged)
    Q_PROPERTY(QString plain READ plain NOTIFY lyricsChanged)

public:
    explicit LyricsLoader(QObject *parent = nullptr);

    QVariant trackValue() const;
    void setTrack(const QVariant &track);
    void setTrack(const std::optional<Track> &track);
    int attempt() const { return m_attempt; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }
    QString errorText() const { return m_error.value_or(QString()); }
    bool retryable() const { return m_retryable; }
    const std::optional<SongLyrics> &lyrics() const { return m_lyrics; }
    bool hasLyrics() const { return m_lyrics.has_value(); }
    bool timed() const { return m_lyrics && m_lyrics->isTimed(); }
    QVariantList lines() const { return m_lyrics ? m_lyrics->lineValues() : QVariantList(); }
    QString plain() const { return m_lyrics ? m_lyrics->plain : QString(); }

    // "Réessayer": loads the same track again.
    Q_INVOKABLE void retry();
    // The id of the line being sung at `seconds`, or undefined.
    Q_INVOKABLE QVariant currentLine(double seconds) const;
    // The untimed text as rich text whose only markup is the line height (pixels): every
    // character of the lyrics is escaped, so nothing in them is read as markup.
    Q_INVOKABLE QString plainWithLineHeight(double pixels) const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void trackChanged();
    void attemptChanged();
    void loadingChanged();
    void errorChanged();
    void retryableChanged();
    void lyricsChanged();

private:
    QString key() const;
    void keyMayHaveChanged();
    QCoro::Task<> load(Track track, quint64 generation);
    void setLoading(bool loading);
    void setError(std::optional<QString> error);
    void setRetryable(bool retryable);
    void setLyrics(std::optional<SongLyrics> lyrics);

    std::optional<Track> m_track;
    int m_attempt = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_retryable = false;
    std::optional<SongLyrics> m_lyrics;
    bool m_complete = false;
    std::optional<QString> m_loadedKey;
    quint64 m_generation = 0;
};
