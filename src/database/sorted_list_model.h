// The base of the database window's list models: a flat table whose rows show items in the order
// of the list's sort column and direction, sorted again whenever the items are replaced.
#pragma once

#include "database/list_sorting.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The roles the lists add to Qt's.
enum TListRole {
    ImageIndexRole = Qt::UserRole + 1, // the image of the row (column 0) or of a header's sort arrow
    ItemRole, // the row's item: group number, disc number in the index, or the queue section's index
    DiscKeyRole, // the DiscKey of a right-list row
};

class TSortedListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column outside the list sorts by the first one.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The item shown in a row, and the row showing an item.
    int itemAt(int row) const { return m_order[size_t(row)]; }
    int rowOf(int item) const { return m_rowOfItem[size_t(item)]; }

protected:
    explicit TSortedListModel(QStringList headers, QObject *parent);
    void setHeader(int column, const QString &text);
    // Replaces every item (inside a model reset) and sorts them by the current sort.
    void resetItems(int itemCount);
    virtual std::vector<int> orderBy(int column, Qt::SortOrder order) const = 0;

private:
    void setOrder(std::vector<int> order);

    QStringList m_headers;
    std::vector<int> m_order;
    std::vector<int> m_rowOfItem;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
