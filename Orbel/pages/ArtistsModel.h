#pragma once

#include "core/LibraryArtist.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Session;

// The artists of the user's library for the artists page, most present first (tracks plus
// albums), then by name in the locale's order; rebuilt whenever the library changes. Every
// rebuild raises `revision`, so a view that reads rows with get() reads them again.
class ArtistsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, ArtworkRole, CountsRole };

    explicit ArtistsModel(QObject *parent = nullptr);

    Session *session() const;
    void setSession(Session *session);
    int count() const { return int(m_artists.size()); }
    int revision() const { return m_revision; }
    const QList<LibraryArtist> &artists() const { return m_artists; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // One artist as {name, artwork, counts}; empty out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

    // "4 titres · 1 album": the tracks part, then the albums part, each only when not zero.
    static QString countsText(qsizetype tracks, qsizetype albums);

signals:
    void sessionChanged();
    void countChanged();
    void revisionChanged();

private:
    void rebuild();

    QPointer<Session> m_session;
    QMetaObject::Connection m_libraryConnection;
    QList<LibraryArtist> m_artists;
    int m_revision = 0;
};
