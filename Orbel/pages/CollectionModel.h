#pragma once

#include "core/LibraryCard.h"
#include "core/Track.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class PlaylistStore;

// What a playlist's or album's page shows under its header, read from the playlist store: the
// card's track list (absent until memory, the cache file or the backend gives one), whether the
// user may edit the playlist, and whether the last load failed with nothing to show.
//
// `start()` runs the page's two loads: the service's editable playlists, and the card's tracks.
// A later card with another source starts a new tracks load; a load that a newer one, or the
// page's end, has overtaken writes nothing.
class CollectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaylistStore *store READ store WRITE setStore NOTIFY storeChanged)
    // A libraryCard value; anything else counts as no card.
    Q_PROPERTY(QVariant card READ cardVariant WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bool isPlaylist READ isPlaylist NOTIFY cardChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    // A tracks load of this page is running.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY tracksChanged)
    // The loaded tracks as a list of track values, or undefined while none is known.
    Q_PROPERTY(QVariant tracks READ tracksVariant NOTIFY tracksChanged)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY tracksChanged)
    // The header's meta line in the current language (bindings also read Tr to follow it).
    Q_PROPERTY(QString meta READ meta NOTIFY metaChanged)
    Q_PROPERTY(bool editable READ editable NOTIFY editableChanged)

public:
    explicit CollectionModel(QObject *parent = nullptr);

    PlaylistStore *store() const { return m_store; }
    void setStore(PlaylistStore *store);
    const std::optional<LibraryCard> &card() const { return m_card; }
    void setCard(const QVariant &card);
    void setCard(const LibraryCard &card);

    bool isPlaylist() const { return m_card && m_card->isPlaylist(); }
    bool failed() const { return m_failed; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_tracks.has_value(); }
    const std::optional<QList<Track>> &tracks() const { return m_tracks; }
    bool editable() const { return m_editable; }
    int trackCount() const { return m_tracks ? int(m_tracks->size()) : 0; }
    QString meta() const;

    // The page is on screen: fetch the editable playlists and the tracks.
    Q_INVOKABLE void start();

signals:
    void storeChanged();
    void cardChanged();
    void failedChanged();
    void loadingChanged();
    void tracksChanged();
    void editableChanged();
    void metaChanged();

private:
    QVariant cardVariant() const;
    QVariant tracksVariant() const;
    QCoro::Task<> loadTracks();
    void readTracks();
    void readEditable();
    void setFailed(bool failed);
    void setLoading(bool loading);

    QPointer<PlaylistStore> m_store;
    std::optional<LibraryCard> m_card;
    std::optional<QList<Track>> m_tracks;
    QVariant m_tracksVariant;   // m_tracks as QML reads it, made once per change
    bool m_failed = false;
    bool m_loading = false;
    bool m_editable = false;
    bool m_started = false;
    // The source the running tracks load is for; a load with another generation is stale.
    QString m_loadingSource;
    quint64 m_generation = 0;
};
