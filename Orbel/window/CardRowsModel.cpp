/*
 * Keeps a list of cards and serves it to a view as rows with named roles. QML writes the list as
 * variants, which are turned into cards before reaching the typed setter. That setter compares the
 * old and new lists and then does nothing, updates single rows or resets the whole model.
 */
#include "window/CardRowsModel.h"

#include "core/Variants.h"
#include "core/WebUrl.h"

#include <algorithm>

CardRowsModel::CardRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CardRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CardRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const LibraryCard &card = m_cards.at(index.row());
    switch (role) {
    case CardRole:
        return QVariant::fromValue(card);
    case SourceRole:
        return card.source;
    case TitleRole:
        return card.title;
    case ArtworkRole:
        // An address that webUrl turns down reaches the view as an empty QUrl, not as an undefined
        // value.
        return webUrl(card.artworkUrl).value_or(QUrl());
    default:
        return {};
    }
}

QHash<int, QByteArray> CardRowsModel::roleNames() const
{
    return {{CardRole, "card"}, {SourceRole, "source"}, {TitleRole, "title"}, {ArtworkRole, "artwork"}};
}

QVariantList CardRowsModel::cardList() const
{
    return toVariantList(m_cards);
}

void CardRowsModel::setCards(const QVariantList &cards)
{
    setCards(fromVariantList<LibraryCard>(cards));
}

void CardRowsModel::setCards(const QList<LibraryCard> &cards)
{
    if (cards == m_cards)
        return;
    // Sources are compared position by position: A, B replaced by B, A is a different set of rows
    // and resets the model.
    const bool sameRows = cards.size() == m_cards.size()
        && std::equal(cards.cbegin(), cards.cend(), m_cards.cbegin(),
                      [](const LibraryCard &a, const LibraryCard &b) { return a.source == b.source; });
    if (!sameRows) {
        beginResetModel();
        m_cards = cards;
        endResetModel();
        emit cardsChanged();
        return;
    }
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i] == m_cards[i])
            continue;
        m_cards[i] = cards[i];
        // No roles are named, which tells the view that every role of the row may have changed.
        emit dataChanged(index(int(i)), index(int(i)));
    }
    emit cardsChanged();
}
