#pragma once

#include "core/MusicProvider.h"
#include "core/Track.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <qcoro/qcorotask.h>

// Up to five tracks in the style of a playlist, by artists related to its tracks' artists. A new
// set is looked up once the block is complete and knows the playlist's source, and again whenever
// its source, its service or its number of tracks changes (an added or removed track, not a
// reordering); a lookup that a newer one replaced is dropped. The reload asks for another set, leaving out the one shown, and keeps
// the shown set when it finds nothing.
class SimilarSuggestions : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The playlist's tracks: the seeds of the lookup.
    Q_PROPERTY(QVariantList tracks READ tracksList WRITE setTracksList NOTIFY tracksChanged)
    // The playlist's service, as a wire value: the lookup searches its catalogue.
    Q_PROPERTY(QString provider READ providerText WRITE setProviderText NOTIFY providerChanged)
    // The playlist card's source.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QVariantList suggested READ suggestedList NOTIFY suggestedChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY reloadingChanged)
    // The source the suggestions play under: "similar:" and the playlist's source.
    Q_PROPERTY(QString playSource READ playSource NOTIFY sourceChanged)

public:
    using Lookup = std::function<QCoro::Task<QList<Track>>(QList<Track> seeds, MusicProvider provider, int limit,
                                                           QList<Track> leaveOut)>;
    static constexpr int limit = 5;

    explicit SimilarSuggestions(QObject *parent = nullptr);

    QVariantList tracksList() const;
    void setTracksList(const QVariantList &tracks);
    void setTracks(const QList<Track> &tracks);
    QString providerText() const { return providerId(m_provider); }
    void setProviderText(const QString &provider);
    QString source() const { return m_source; }
    void setSource(const QString &source);
    const QList<Track> &suggested() const { return m_suggested; }
    QVariantList suggestedList() const;
    bool reloading() const { return m_reloading; }
    QString playSource() const { return QStringLiteral("similar:") + m_source; }

    Q_INVOKABLE void reload();

    // The related-artist lookup (Similar::tracks unless a test gives another).
    static void setLookupForTesting(Lookup lookup);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void tracksChanged();
    void providerChanged();
    void sourceChanged();
    void suggestedChanged();
    void reloadingChanged();

private:
    QString key() const
    {
        return providerId(m_provider) + QLatin1Char('|') + m_source + QLatin1Char('|') + QString::number(m_tracks.size());
    }
    void keyMayHaveChanged();
    QCoro::Task<> load();
    QCoro::Task<> reloadTask();
    void setSuggested(QList<Track> tracks);

    QList<Track> m_tracks;
    MusicProvider m_provider = MusicProvider::spotify;
    QString m_source;
    QList<Track> m_suggested;
    bool m_reloading = false;
    bool m_complete = false;
    QString m_loadedKey;
    quint64 m_generation = 0;
};
