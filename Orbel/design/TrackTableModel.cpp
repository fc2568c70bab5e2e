/*
 * Presents a list of tracks to a view without ever reordering the list itself: each shown row is
 * turned into a position in the given list through m_positions. Changing the tracks or the order
 * recomputes those positions inside a model reset, then looks again for the row being played. The
 * source and player setters leave the rows alone and only repeat that search.
 */
#include "design/TrackTableModel.h"

TrackTableModel::TrackTableModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TrackTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tracks.size());
}

Track TrackTableModel::trackOfGiven(int position) const
{
    // An entry that isn't a Track becomes a default one instead of being skipped, so
    // rebuildOrder's list stays aligned with m_tracks, index for index.
    const QVariant &value = m_tracks.at(position);
    return value.canConvert<Track>() ? value.value<Track>() : Track();
}

QVariant TrackTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_tracks.size())
        return {};
    const int position = given(index.row());
    // The stored variant goes out untouched, before any unpacking; the other roles pay for a
    // conversion on each call.
    if (role == TrackRole)
        return m_tracks.at(position);
    const Track track = trackOfGiven(position);
    switch (role) {
    case TitleRole: return track.title;
    case ArtistRole: return track.artist;
    case AlbumRole: return track.album;
    case DurationRole: return track.duration;
    case CoverRole: return track.cover.value_or(QString());
    default: return {};
    }
}

QHash<int, QByteArray> TrackTableModel::roleNames() const
{
    return {{TrackRole, "track"}, {TitleRole, "title"}, {ArtistRole, "artist"},
            {AlbumRole, "album"}, {DurationRole, "duration"}, {CoverRole, "cover"}};
}

void TrackTableModel::setTracks(const QVariantList &tracks)
{
    beginResetModel();
    m_tracks = tracks;
    // The old positions belong to the previous list and could point past the end of a shorter one.
    m_positions.clear();
    if (m_order != Format::Added)
        rebuildOrder();
    endResetModel();
    emit tracksChanged();
    updateCurrentRow();
}

void TrackTableModel::setOrder(int order)
{
    // An unknown order falls back to the given one before the comparison, so it changes nothing
    // when that order is already in use.
    if (order < Format::Added || order > Format::Artist)
        order = Format::Added;
    if (order == m_order)
        return;
    beginResetModel();
    m_order = order;
    rebuildOrder();
    endResetModel();
    emit orderChanged();
    updateCurrentRow();
}

void TrackTableModel::rebuildOrder()
{
    m_positions.clear();
    if (m_order == Format::Added)
        return;
    QList<Track> list;
    list.reserve(m_tracks.size());
    for (int i = 0; i < m_tracks.size(); ++i)
        list.append(trackOfGiven(i));
    m_positions = Format::sortedPositions(list, Format::TrackOrder(m_order));
}

void TrackTableModel::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    updateCurrentRow();
}

void TrackTableModel::setPlayingSource(const QString &source)
{
    if (source == m_playingSource)
        return;
    m_playingSource = source;
    emit playingChanged();
    updateCurrentRow();
}

void TrackTableModel::setPlayingTrack(const QVariant &track)
{
    // There is no equality check here, so playingChanged goes out on every call, while
    // currentRowChanged still waits for the row to differ.
    m_playingTrack = track;
    emit playingChanged();
    updateCurrentRow();
}

void TrackTableModel::updateCurrentRow()
{
    int row = -1;
    // Current means: played from this very source, and equal in every field to the player's
    // track. The same track under another source is not current.
    if (!m_source.isEmpty() && m_source == m_playingSource && m_playingTrack.canConvert<Track>()) {
        const Track playing = m_playingTrack.value<Track>();
        // Walks the rows as shown, so the result is a shown row and the first of several equal
        // tracks wins. With positions {2, 0, 1} and the given track 0 playing, row 0 maps to 2 and
        // row 1 maps to 0, so the current row is 1.
        for (int shown = 0; shown < m_tracks.size(); ++shown) {
            const QVariant &value = m_tracks.at(given(shown));
            if (value.canConvert<Track>() && value.value<Track>() == playing) {
                row = shown;
                break;
            }
        }
    }
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged();
}

QVariantList TrackTableModel::shownTracks() const
{
    if (m_positions.isEmpty())
        return m_tracks;
    QVariantList shown;
    shown.reserve(m_tracks.size());
    for (int position : m_positions)
        shown.append(m_tracks.at(position));
    return shown;
}

QVariant TrackTableModel::trackAt(int row) const
{
    if (row < 0 || row >= m_tracks.size())
        return {};
    return m_tracks.at(given(row));
}
