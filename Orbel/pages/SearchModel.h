#pragma once

#include "core/Catalog.h"
#include "core/MusicProvider.h"
#include "pages/LibraryMatches.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class Session;

// What the search page shows for one search text: the answer of one service (the backend's
// choice at first, then the chip the user picks), or every service's answers merged, and what
// the user's own library holds that matches. The search runs when the page is complete and
// again whenever a chip changes the service or the merged view; a search that a newer one
// replaced writes nothing.
class SearchModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The text exactly as the route carries it: sent, shown and put in play sources unchanged.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Where the library comes from (App.session in the app).
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged)

    Q_PROPERTY(bool hasResults READ hasResults NOTIFY resultsChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY resultsChanged)
    Q_PROPERTY(bool showAll READ showAll NOTIFY resultsChanged)
    // The merged answers are on screen.
    Q_PROPERTY(bool allView READ allView NOTIFY resultsChanged)
    // The search over every service runs (the merged view was picked, its answers are not in).
    Q_PROPERTY(bool searchingAll READ searchingAll NOTIFY resultsChanged)
    // The service that gave the single answer (its chip is the selected one), as a wire value.
    Q_PROPERTY(QString answeredProvider READ answeredProvider NOTIFY resultsChanged)
    // The services the user can search, each as {id: wire value, name}; the chips show when there
    // are two or more.
    Q_PROPERTY(QVariantList services READ services NOTIFY resultsChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY resultsChanged)
    Q_PROPERTY(QString relaxedNotice READ relaxedNotice NOTIFY resultsChanged)
    // The notice in place of the results (a service error, nothing found), or empty.
    Q_PROPERTY(QString notice READ notice NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY resultsChanged)        // the rows shown
    Q_PROPERTY(QVariantList albums READ albums NOTIFY resultsChanged)
    Q_PROPERTY(QVariantList playlists READ playlists NOTIFY resultsChanged)
    Q_PROPERTY(QString tracksSource READ tracksSource NOTIFY resultsChanged)
    Q_PROPERTY(QString tracksLead READ tracksLead NOTIFY resultsChanged)

    Q_PROPERTY(QVariantList libraryCards READ libraryCards NOTIFY libraryMatchesChanged)
    Q_PROPERTY(QVariantList libraryTracks READ libraryTracks NOTIFY libraryMatchesChanged)   // the rows shown
    Q_PROPERTY(QString libraryLead READ libraryLead NOTIFY libraryMatchesChanged)
    Q_PROPERTY(QString librarySource READ librarySource NOTIFY queryChanged)

public:
    static constexpr int singleTrackRows = 10;
    static constexpr int allTrackRows = 16;
    static constexpr int libraryTrackRows = 20;

    explicit SearchModel(QObject *parent = nullptr);
    ~SearchModel() override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    Session *session() const;
    void setSession(Session *session);

    bool hasResults() const { return m_results.has_value(); }
    const std::optional<CatalogResults> &results() const { return m_results; }
    const std::optional<QList<CatalogResults>> &allResults() const { return m_allResults; }
    bool failed() const { return m_failed; }
    bool showAll() const { return m_showAll; }
    bool allView() const { return m_showAll && m_allResults.has_value(); }
    bool searchingAll() const { return m_showAll && !m_allResults.has_value(); }
    std::optional<MusicProvider> chosen() const { return m_chosen; }
    QString answeredProvider() const;
    QVariantList services() const;
    QString headerText() const;
    QString relaxedNotice() const;
    QString notice() const;
    // The answers' lists as shown: merged in the all view, else the single answer's.
    QList<Track> shownTracks() const;
    QList<LibraryCard> shownAlbums() const;
    QList<LibraryCard> shownPlaylists() const;
    QVariantList tracks() const;
    QVariantList albums() const;
    QVariantList playlists() const;
    QString tracksSource() const;
    QString tracksLead() const;
    // "unavailable", "reconnect" (or another code of the service), or none.
    std::optional<QString> errorCode() const;

    const LibraryMatches &libraryMatches() const { return m_matches; }
    QVariantList libraryCards() const;
    QVariantList libraryTracks() const;
    QString libraryLead() const;
    QString librarySource() const { return QStringLiteral("search:") + m_query; }

    // The chips: every service merged, or one service.
    Q_INVOKABLE void chooseAll();
    Q_INVOKABLE void choose(const QString &providerId);

    // Runs the search for the current choice (done by the page once it is complete).
    void start();

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void queryChanged();
    void sessionChanged();
    void resultsChanged();
    void libraryMatchesChanged();

private:
    QCoro::Task<> search();
    void matchLibrary();
    QString label() const;

    QString m_query;
    QPointer<Session> m_session;
    QMetaObject::Connection m_libraryConnection;
    std::optional<CatalogResults> m_results;
    std::optional<MusicProvider> m_chosen;
    bool m_showAll = false;
    std::optional<QList<CatalogResults>> m_allResults;
    bool m_failed = false;
    bool m_started = false;
    quint64 m_generation = 0;
    LibraryMatches m_matches;
};
