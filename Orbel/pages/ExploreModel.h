#pragma once

#include "core/Catalog.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

// The explore page's data: the charts of the service the backend picks, for every genre or for
// the genre of the chip the user picked. The first load runs when the page is complete, another
// at each genre change; the last answer stays on screen meanwhile. A load that a newer one
// replaced writes nothing, so switching chips quickly never shows a failure that did not happen.
class ExploreModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY answerChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY answerChanged)
    // The chosen genre's id; empty with `allGenres`.
    Q_PROPERTY(QString genre READ genreId NOTIFY genreChanged)
    Q_PROPERTY(bool allGenres READ allGenres NOTIFY genreChanged)
    Q_PROPERTY(QString lead READ lead NOTIFY answerChanged)
    Q_PROPERTY(QString tracksLead READ tracksLead NOTIFY answerChanged)
    // Each genre as {id, name}, in the answer's order.
    Q_PROPERTY(QVariantList genres READ genres NOTIFY answerChanged)
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY answerChanged)
    Q_PROPERTY(QVariantList albums READ albums NOTIFY answerChanged)
    Q_PROPERTY(QVariantList playlists READ playlists NOTIFY answerChanged)
    // The answer's own message, shown as it comes; empty when it has none.
    Q_PROPERTY(QString error READ error NOTIFY answerChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY answerChanged)
    Q_PROPERTY(QString playSource READ playSource NOTIFY playSourceChanged)

public:
    explicit ExploreModel(QObject *parent = nullptr);

    const std::optional<Explore> &explore() const { return m_explore; }
    bool hasAnswer() const { return m_explore.has_value(); }
    bool failed() const { return m_failed; }
    std::optional<QString> genre() const { return m_genre; }
    QString genreId() const { return m_genre.value_or(QString()); }
    bool allGenres() const { return !m_genre.has_value(); }
    QString lead() const;
    QString tracksLead() const;
    QVariantList genres() const;
    QVariantList tracks() const;
    QVariantList albums() const;
    QVariantList playlists() const;
    QString error() const;
    bool hasError() const { return m_explore && m_explore->error.has_value(); }
    QString playSource() const;

    // The chips: every genre, or one genre by id.
    Q_INVOKABLE void chooseAll() { setGenre(std::nullopt); }
    Q_INVOKABLE void choose(const QString &genreId) { setGenre(genreId); }
    void setGenre(const std::optional<QString> &genre);

    void start();
    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void answerChanged();
    void genreChanged();
    void playSourceChanged();

private:
    QCoro::Task<> load();

    std::optional<Explore> m_explore;
    std::optional<QString> m_genre;
    bool m_failed = false;
    bool m_started = false;
    quint64 m_generation = 0;
};
