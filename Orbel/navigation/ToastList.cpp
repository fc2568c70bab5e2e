/*
 * Holds the toasts in order of arrival and announces each row's change before making it, as the
 * attached views require.
 */
#include "navigation/ToastList.h"

void ToastList::append(const Toast &toast)
{
    // The size before the append is the new row's number: with two toasts up, the third becomes
    // row 2.
    const int row = int(m_toasts.size());
    beginInsertRows({}, row, row);
    m_toasts.append(toast);
    endInsertRows();
}

qsizetype ToastList::remove(const QUuid &id)
{
    qsizetype removed = 0;
    // From the end, so the rows still to look at keep their numbers.
    for (qsizetype row = m_toasts.size() - 1; row >= 0; --row) {
        if (m_toasts[row].id != id)
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_toasts.removeAt(row);
        endRemoveRows();
        ++removed;
    }
    return removed;
}

int ToastList::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a toast, which has no rows below it.
    return parent.isValid() ? 0 : int(m_toasts.size());
}

QVariant ToastList::data(const QModelIndex &index, int role) const
{
    // An index out of range is turned away here, before it reaches the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != ToastRole)
        return {};
    return QVariant::fromValue(m_toasts[index.row()]);
}

QHash<int, QByteArray> ToastList::roleNames() const
{
    return {{ToastRole, "toast"}};
}
