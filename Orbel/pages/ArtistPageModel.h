#pragma once

#include "core/Catalog.h"
#include "core/LibraryArtist.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class Session;

// One artist's page: the backend's answer (asked once, when the page is complete) and what the
// user's library holds of the artist, which stands in for the answer while it is missing and
// when the backend has no page. Links and pictures of the answer are kept only when they are web
// addresses.
class ArtistPageModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged)

    Q_PROPERTY(bool hasPage READ hasPage NOTIFY changed)
    // The load has ended, whatever its outcome.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString displayedName READ displayedName NOTIFY changed)
    Q_PROPERTY(QUrl picture READ picture NOTIFY changed)             // empty when none
    Q_PROPERTY(QString meta READ meta NOTIFY changed)
    Q_PROPERTY(QString pageSource READ pageSource NOTIFY changed)
    // What the play and shuffle buttons play.
    Q_PROPERTY(QVariantList playList READ playList NOTIFY changed)
    Q_PROPERTY(QString serviceLabel READ serviceLabel NOTIFY changed)
    Q_PROPERTY(QUrl serviceLink READ serviceLink NOTIFY changed)     // empty when none
    Q_PROPERTY(bool hasAbout READ hasAbout NOTIFY changed)
    Q_PROPERTY(QString about READ about NOTIFY changed)
    Q_PROPERTY(QUrl aboutLink READ aboutLink NOTIFY changed)         // empty when none
    Q_PROPERTY(QVariantList topTracks READ topTracks NOTIFY changed)
    Q_PROPERTY(QString topTracksLead READ topTracksLead NOTIFY changed)
    Q_PROPERTY(QVariantList albums READ albums NOTIFY changed)       // release cards
    Q_PROPERTY(QVariantList singles READ singles NOTIFY changed)
    Q_PROPERTY(QVariantList libraryTracks READ libraryTracks NOTIFY changed)   // the rows shown
    Q_PROPERTY(QString librarySource READ librarySource NOTIFY changed)

public:
    static constexpr int libraryTrackRows = 20;

    explicit ArtistPageModel(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    Session *session() const;
    void setSession(Session *session);

    const std::optional<ArtistPage> &page() const { return m_page; }
    const std::optional<LibraryArtist> &libraryArtist() const { return m_libraryArtist; }
    bool hasPage() const { return m_page.has_value(); }
    bool loaded() const { return m_loaded; }
    QString displayedName() const;
    QUrl picture() const;
    QString meta() const;
    QString pageSource() const;
    QList<Track> playTracks() const;
    QVariantList playList() const;
    QString serviceLabel() const { return m_page ? m_page->serviceLabel : QString(); }
    QUrl serviceLink() const;
    bool hasAbout() const { return m_page && m_page->about.has_value(); }
    QString about() const { return m_page ? m_page->about.value_or(QString()) : QString(); }
    QUrl aboutLink() const;
    QVariantList topTracks() const;
    QString topTracksLead() const;
    QList<LibraryCard> releaseCards(bool singles) const;
    QVariantList albums() const;
    QVariantList singles() const;
    QVariantList libraryTracks() const;
    QString librarySource() const { return QStringLiteral("artist:library:") + displayedName(); }

    // "1 234 abonnés": the count grouped the way the interface language writes numbers.
    static QString followersText(qint64 count);

    void start();
    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void nameChanged();
    void sessionChanged();
    void changed();

private:
    QCoro::Task<> load();
    void findLibraryArtist();

    QString m_name;
    QPointer<Session> m_session;
    QMetaObject::Connection m_libraryConnection;
    std::optional<ArtistPage> m_page;
    std::optional<LibraryArtist> m_libraryArtist;
    bool m_loaded = false;
    bool m_started = false;
    quint64 m_generation = 0;
};
