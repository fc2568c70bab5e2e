#pragma once

#include "navigation/Toast.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>

// The toasts on screen as rows that keep their identity: a toast that comes is one row inserted,
// one that ends is its rows removed, and the others stay as they are. The host's list builds one
// card per row and plays the arrival, the departure and the close-up of the rest from these
// changes; a card under the pointer is never rebuilt because another toast came or went.
class ToastList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ToastRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    const QList<Toast> &toasts() const { return m_toasts; }
    void append(const Toast &toast);
    // Removes every row of that toast; answers how many there were.
    qsizetype remove(const QUuid &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Toast> m_toasts;
};
