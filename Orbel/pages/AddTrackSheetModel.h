#pragma once

#include "core/Catalog.h"
#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class PlaylistStore;
class Toaster;

// One genre tile of the add-track sheet.
struct GenreCard
{
    QString id;             // the backend's genre id, or "fallback:" and the name
    QString name;           // shown as it is
    std::optional<QUrl> cover;
    QColor color;

    friend bool operator==(const GenreCard &, const GenreCard &) = default;

    // The tiles for an explore answer: one per genre with the palette's colours in turn and the
    // answer's album covers (else its track covers) in turn; the built-in genres when there is
    // no answer or it lists none.
    static QList<GenreCard> fromExplore(const std::optional<Explore> &explore);
    static const QList<QColor> &palette();
    static const QStringList &fallbackNames();
};

// The add-track sheet's state: the search of one service's catalogue as the user types (after a
// short pause; only a change of the text without its end blanks searches again), the genre tiles
// shown while the field is empty, and the tracks added to the playlist during this presentation.
// Adding goes through the playlist store's edit and says how it went with a toast (and the
// success sound); a second click on an added track sends nothing, and a failed add can be tried
// again.
class AddTrackSheetModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString provider READ providerText WRITE setProviderText NOTIFY providerChanged)
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY playlistIdChanged)
    // Where adds go (App.playlistStore) and where their toasts go (App.toaster).
    Q_PROPERTY(PlaylistStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(Toaster *toaster READ toaster WRITE setToaster NOTIFY toasterChanged)
    // The field's text as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // What the sheet shows under the field: "genres" (the field holds only blanks), "searching",
    // "failed" or "results". A new text keeps what showed until its pause is over.
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    // A search has answered for the current text (`results` may still be empty).
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList results READ resultsList NOTIFY resultsChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY resultsChanged)
    // Each tile as {id, name, cover (url, empty when none), color}.
    Q_PROPERTY(QVariantList genres READ genresList NOTIFY genresChanged)
    Q_PROPERTY(QStringList added READ addedList NOTIFY addedChanged)

public:
    static constexpr int debounceMs = 350;
    static constexpr int maxResults = 40;

    explicit AddTrackSheetModel(QObject *parent = nullptr);

    MusicProvider provider() const { return m_provider; }
    QString providerText() const { return providerId(m_provider); }
    void setProviderText(const QString &provider);
    QString playlistId() const { return m_playlistId; }
    void setPlaylistId(const QString &id);
    PlaylistStore *store() const;
    void setStore(PlaylistStore *store);
    Toaster *toaster() const;
    void setToaster(Toaster *toaster);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString phase() const;
    bool hasResults() const { return m_results.has_value(); }
    const std::optional<QList<Track>> &results() const { return m_results; }
    QVariantList resultsList() const;
    bool failed() const { return m_failed; }
    const QList<GenreCard> &genres() const { return m_genres; }
    QVariantList genresList() const;
    QStringList addedList() const;
    Q_INVOKABLE bool isAdded(const QString &trackId) const { return m_added.contains(trackId); }

    // Adds the track to the playlist (from a result row).
    Q_INVOKABLE void addTrack(const QVariant &track);
    QCoro::Task<> add(Track track);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void providerChanged();
    void playlistIdChanged();
    void storeChanged();
    void toasterChanged();
    void queryChanged();
    void phaseChanged();
    void resultsChanged();
    void genresChanged();
    void addedChanged();

private:
    void searchChanged();
    QCoro::Task<> search();
    QCoro::Task<> loadGenres();

    MusicProvider m_provider = MusicProvider::spotify;
    QString m_playlistId;
    QPointer<PlaylistStore> m_store;
    QPointer<Toaster> m_toaster;
    QString m_query;
    QString m_trimmed;
    bool m_genresShown = true;   // the last state set was the empty field's
    std::optional<QList<Track>> m_results;
    bool m_failed = false;
    QList<GenreCard> m_genres;
    QSet<QString> m_added;
    QTimer m_debounce;
    quint64 m_generation = 0;
    bool m_complete = false;
};
