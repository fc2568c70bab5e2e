#pragma once

#include "core/Track.h"
#include "design/Format.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The rows of a track table: the given tracks in the chosen order, and which shown row is the
// track playing from this table's source. The given list is kept as it came (a shared
// QVariantList) and a row's track is unpacked only when a visible row asks for it, so opening a
// long list costs the same as opening a short one; sorting builds the order once per change.
class TrackTableModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList tracks READ tracks WRITE setTracks NOTIFY tracksChanged)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY tracksChanged)
    // The table's own source, and what the player plays (its source and current track).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString playingSource READ playingSource WRITE setPlayingSource NOTIFY playingChanged)
    Q_PROPERTY(QVariant playingTrack READ playingTrack WRITE setPlayingTrack NOTIFY playingChanged)
    // The shown row of the current track, or -1.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    enum Role { TrackRole = Qt::UserRole + 1, TitleRole, ArtistRole, AlbumRole, DurationRole, CoverRole };

    explicit TrackTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList tracks() const { return m_tracks; }
    void setTracks(const QVariantList &tracks);
    int order() const { return m_order; }
    void setOrder(int order);
    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString playingSource() const { return m_playingSource; }
    void setPlayingSource(const QString &source);
    QVariant playingTrack() const { return m_playingTrack; }
    void setPlayingTrack(const QVariant &track);
    int currentRow() const { return m_currentRow; }

    // The list as shown (sorted), the one a click plays from.
    Q_INVOKABLE QVariantList shownTracks() const;
    Q_INVOKABLE QVariant trackAt(int row) const;

signals:
    void tracksChanged();
    void orderChanged();
    void sourceChanged();
    void playingChanged();
    void currentRowChanged();

private:
    int given(int row) const { return m_positions.isEmpty() ? row : m_positions.at(row); }
    Track trackOfGiven(int position) const;
    void rebuildOrder();
    void updateCurrentRow();

    QVariantList m_tracks;
    QList<int> m_positions;   // empty while the order is the given one
    int m_order = Format::Added;
    QString m_source;
    QString m_playingSource;
    QVariant m_playingTrack;
    int m_currentRow = -1;
};
