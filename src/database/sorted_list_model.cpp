// The shared part of the database window's list models.
#include "database/sorted_list_model.h"

#include "database/database_views.h"

TSortedListModel::TSortedListModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
{ }

// A valid parent is a cell, and cells of a flat table have no children.
int TSortedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int TSortedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TSortedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers[section];
    // Only the sort column answers with an arrow image; the other headers get an empty value.
    if (role == ImageIndexRole && section == m_sortColumn)
        return m_sortOrder == Qt::AscendingOrder ? kImageSortAscending : kImageSortDescending;
    return {};
}

// `column` has to be an existing header, as it is not checked here.
void TSortedListModel::setHeader(int column, const QString &text)
{
    m_headers[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TSortedListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_headers.size())
        column = 0;
    const int oldColumn = m_sortColumn;
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes still hold the old rows when they are remapped, so the old order is
    // copied before setOrder replaces it.
    const std::vector<int> oldOrder = m_order;
    setOrder(orderBy(column, order));
    // Selections and current rows follow their items.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Goes from old row to item to new row. With an old order of 2, 0, 1 and a new one of 0, 1, 2,
    // an index on row 0 belongs to item 2 and moves to row 2.
    for (const QModelIndex &index : before)
        after.append(this->index(m_rowOfItem[size_t(oldOrder[size_t(index.row())])], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The span takes in the old and the new sort column, so the arrow goes from one and appears on
    // the other.
    Q_EMIT headerDataChanged(Qt::Horizontal, std::min(oldColumn, column), std::max(oldColumn, column));
}

// The subclass has to have its new items in place and the model reset begun, since orderBy reads
// those items here. `itemCount` serves only as a debug check on the order it returns.
void TSortedListModel::resetItems([[maybe_unused]] int itemCount)
{
    setOrder(orderBy(m_sortColumn, m_sortOrder));
    Q_ASSERT(int(m_order.size()) == itemCount);
}

// Keeps m_rowOfItem the inverse of m_order: order 2, 0, 1 gives rows 1, 2, 0 for items 0, 1, 2.
// `order` has to hold each item from 0 to its size minus one exactly once, or the lookups go
// wrong.
void TSortedListModel::setOrder(std::vector<int> order)
{
    m_order = std::move(order);
    m_rowOfItem.assign(m_order.size(), 0);
    for (size_t row = 0; row < m_order.size(); ++row)
        m_rowOfItem[size_t(m_order[row])] = int(row);
}
