/*
 * Builds an artist's page from two sources: the backend's answer, fetched by a coroutine, and the
 * matching entry of the session's library, looked up at once by name. Both are kept as optionals,
 * and the getters work out their values from them at each read, so one `changed` signal covers
 * them all. Where both can supply a value, the answer goes first and the library fills in. Setting
 * the name or session refreshes the library part immediately, while the backend is asked once
 * start() has run and again at each later change of name.
 */
#include "pages/ArtistPageModel.h"

#include "account/Session.h"
#include "core/API.h"
#include "core/Translation.h"
#include "core/Variants.h"
#include "core/WebUrl.h"

ArtistPageModel::ArtistPageModel(QObject *parent)
    : QObject(parent)
{
}

void ArtistPageModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    findLibraryArtist();
    // Before start() a new name is just stored, so properties set while the QML object is being
    // built cause no request of their own.
    if (m_started)
        load();
}

Session *ArtistPageModel::session() const
{
    return m_session;
}

void ArtistPageModel::setSession(Session *session)
{
    if (session == m_session)
        return;
    // Without this, the former session's library changes would still trigger a lookup here.
    // Disconnecting an empty or already cut connection does no harm, so no check is needed.
    disconnect(m_libraryConnection);
    m_session = session;
    if (session)
        m_libraryConnection = connect(session, &Session::libraryChanged, this, &ArtistPageModel::findLibraryArtist);
    emit sessionChanged();
    findLibraryArtist();
}

void ArtistPageModel::start()
{
    m_started = true;
    load();
}

QCoro::Task<> ArtistPageModel::load()
{
    // Each load takes its own number. If the name goes from A to B during a request, A's load
    // holds 1 and B's holds 2, so A's answer is dropped even when it arrives last.
    const quint64 generation = ++m_generation;
    QPointer<ArtistPageModel> self(this);
    std::optional<ArtistPage> page;
    try {
        page = co_await API::artist(m_name);
    } catch (...) {
        // Any failure ends like "no page": the library's part of the page stays.
    }
    // The object may have been destroyed during the wait, so `self` has to be tested before
    // m_generation, a member, is read.
    if (!self || generation != m_generation)
        co_return;
    // After a failure `page` is empty, so this also clears the page of an earlier name.
    m_page = std::move(page);
    m_loaded = true;
    emit changed();
}

void ArtistPageModel::findLibraryArtist()
{
    m_libraryArtist.reset();
    if (m_session) {
        // Library ids are compared with the lowercased name: "Nina" finds the artist whose id is
        // "nina".
        const QString key = m_name.toLower();
        for (LibraryArtist &artist : m_session->library().artists()) {
            if (artist.id() == key) {
                m_libraryArtist = std::move(artist);
                break;
            }
        }
    }
    // Raised even when no artist matches, since the old match was dropped above and
    // displayedName() may now fall back to the new name.
    emit changed();
}

QString ArtistPageModel::displayedName() const
{
    if (m_page)
        return m_page->name;
    if (m_libraryArtist)
        return m_libraryArtist->name;
    return m_name;
}

QUrl ArtistPageModel::picture() const
{
    // An answer whose image is missing or not a web address doesn't end the search: the library's
    // artwork is tried next.
    if (m_page) {
        if (const std::optional<QUrl> url = webUrl(m_page->imageUrl))
            return *url;
    }
    if (m_libraryArtist && m_libraryArtist->artworkURL) {
        if (const std::optional<QUrl> url = webUrl(m_libraryArtist->artworkURL->toString()))
            return *url;
    }
    return {};
}

QString ArtistPageModel::followersText(qint64 count)
{
    return translate(QStringLiteral("%@ abonné%@"),
                     {formattingLocale().toString(count), count == 1 ? QString() : QStringLiteral("s")});
}

QString ArtistPageModel::meta() const
{
    if (!m_page)
        return {};
    QStringList parts;
    // first() must not be asked for more than the list holds, hence the minimum: five genres give
    // three, two give two. An empty list joins to an empty text, which is left out so that no
    // separator leads the line.
    const QString genres = m_page->genres.first(std::min<qsizetype>(3, m_page->genres.size())).join(QStringLiteral(", "));
    if (!genres.isEmpty())
        parts.append(genres);
    if (m_page->fans)
        parts.append(followersText(*m_page->fans));
    return parts.join(QStringLiteral(" · "));
}

QString ArtistPageModel::pageSource() const
{
    if (m_page)
        return QStringLiteral("artist:") + providerId(m_page->provider) + QLatin1Char(':') + displayedName();
    return QStringLiteral("artist:library:") + displayedName();
}

QList<Track> ArtistPageModel::playTracks() const
{
    // An answer without top tracks counts as none here, so the play buttons still get the
    // library's tracks, while topTracks() stays empty.
    if (m_page && !m_page->topTracks.isEmpty())
        return m_page->topTracks;
    if (m_libraryArtist)
        return m_libraryArtist->tracks;
    return {};
}

QVariantList ArtistPageModel::playList() const
{
    return toVariantList(playTracks());
}

QUrl ArtistPageModel::serviceLink() const
{
    return m_page ? webUrl(m_page->url).value_or(QUrl()) : QUrl();
}

QUrl ArtistPageModel::aboutLink() const
{
    return m_page ? webUrl(m_page->aboutUrl).value_or(QUrl()) : QUrl();
}

QVariantList ArtistPageModel::topTracks() const
{
    return m_page ? toVariantList(m_page->topTracks) : QVariantList();
}

QString ArtistPageModel::topTracksLead() const
{
    if (!m_page)
        return {};
    if (m_page->provider == MusicProvider::deezer)
        return translate(QStringLiteral("Extraits de 30 secondes."));
    return translate(QStringLiteral("Infos et titres : %@."), {m_page->serviceLabel});
}

QList<LibraryCard> ArtistPageModel::releaseCards(bool singles) const
{
    // albums() and singles() split the releases by their `single` flag, so each release lands in
    // exactly one of them, in the answer's order.
    QList<LibraryCard> cards;
    if (!m_page)
        return cards;
    const QString name = displayedName();
    for (const ArtistRelease &release : m_page->releases) {
        if (release.single == singles)
            cards.append(release.card(m_page->provider, name));
    }
    return cards;
}

QVariantList ArtistPageModel::albums() const
{
    return toVariantList(releaseCards(false));
}

QVariantList ArtistPageModel::singles() const
{
    return toVariantList(releaseCards(true));
}

QVariantList ArtistPageModel::libraryTracks() const
{
    if (!m_libraryArtist)
        return {};
    // Caps the rows shown: 35 tracks give 20, 8 give 8. playTracks() hands out the uncapped list.
    const QList<Track> &tracks = m_libraryArtist->tracks;
    return toVariantList(tracks.first(std::min<qsizetype>(tracks.size(), libraryTrackRows)));
}
