#pragma once

#include "core/LibraryCard.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The playlist rows of a sidebar section, one per card and known by the card's source: when the
// library is loaded again with the same playlists in the same order, the rows stay (their hover
// and menu state with them) and only the cards that changed are handed over again.
class CardRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList cards READ cardList WRITE setCards NOTIFY cardsChanged)
    Q_PROPERTY(int count READ count NOTIFY cardsChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1, SourceRole, TitleRole, ArtworkRole };

    explicit CardRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList cardList() const;
    void setCards(const QVariantList &cards);
    void setCards(const QList<LibraryCard> &cards);
    int count() const { return int(m_cards.size()); }

signals:
    void cardsChanged();

private:
    QList<LibraryCard> m_cards;
};
