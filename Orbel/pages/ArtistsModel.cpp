/*
 * Presents the artists of the session's library as a flat list for QML. The model holds its own
 * copy of the list, which rebuild() replaces whole when the session is set or its library changes.
 * data() reads from that copy, and get() goes through data(), so delegates and direct readers see
 * the same values. Without a session the list is empty.
 */
#include "pages/ArtistsModel.h"

#include "account/Session.h"
#include "core/Translation.h"
#include "core/WebUrl.h"

ArtistsModel::ArtistsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

Session *ArtistsModel::session() const
{
    return m_session;
}

void ArtistsModel::setSession(Session *session)
{
    if (session == m_session)
        return;
    disconnect(m_libraryConnection);
    m_session = session;
    if (session)
        m_libraryConnection = connect(session, &Session::libraryChanged, this, &ArtistsModel::rebuild);
    emit sessionChanged();
    rebuild();
}

void ArtistsModel::rebuild()
{
    // Taken before the list is replaced, because count() reads m_artists.
    const int before = count();
    // The list may change only between these two calls: views drop their indexes and read the rows
    // afresh.
    beginResetModel();
    m_artists = m_session ? m_session->library().artists() : QList<LibraryArtist>();
    endResetModel();
    // Raised after the reset, so a handler calling get() already reads the new rows. Going from 12
    // artists to 12 others raises revisionChanged but not countChanged.
    ++m_revision;
    emit revisionChanged();
    if (count() != before)
        emit countChanged();
}

int ArtistsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ArtistsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_artists.size())
        return {};
    const LibraryArtist &artist = m_artists.at(index.row());
    switch (role) {
    case NameRole:
        return artist.name;
    case ArtworkRole:
        return artist.artworkURL ? webUrl(artist.artworkURL->toString()).value_or(QUrl()) : QUrl();
    case CountsRole:
        return countsText(artist.tracks.size(), artist.albums.size());
    default:
        return {};
    }
}

QVariantMap ArtistsModel::get(int row) const
{
    QVariantMap entry;
    if (row < 0 || row >= count())
        return entry;
    const QModelIndex at = index(row);
    const QHash<int, QByteArray> roles = roleNames();
    // The keys come from roleNames(), so a role added there and in data() appears here too.
    for (auto it = roles.begin(); it != roles.end(); ++it)
        entry.insert(QString::fromLatin1(it.value()), data(at, it.key()));
    return entry;
}

QHash<int, QByteArray> ArtistsModel::roleNames() const
{
    return {{NameRole, "name"}, {ArtworkRole, "artwork"}, {CountsRole, "counts"}};
}

QString ArtistsModel::countsText(qsizetype tracks, qsizetype albums)
{
    // Zero parts are skipped: 1 track and 0 albums give "1 titre", 3 and 2 give "3 titres · 2
    // albums", and two zeros give an empty text.
    QStringList parts;
    if (tracks == 1)
        parts.append(translate(QStringLiteral("1 titre")));
    else if (tracks > 1)
        parts.append(translate(QStringLiteral("%@ titres"), {QString::number(tracks)}));
    if (albums > 0)
        parts.append(translate(QStringLiteral("%@ album%@"), {QString::number(albums), albums == 1 ? QString() : QStringLiteral("s")}));
    return parts.join(QStringLiteral(" · "));
}
