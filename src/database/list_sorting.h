// The order of the database window's lists: a sort column and a flag per list (set: ascending),
// the header click that changes them, and the orders by text, by number and by file order. Rows
// that compare equal keep their file order in both directions.
#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <vector>

struct TListSort
{
    int column = 0;
    bool ascending = true; // the list's entry of DatabaseSortFlags
};

// A click on a column header: a new column becomes the sort column with the flag as it is; the
// sort column clicked again toggles the flag.
TListSort ClickedSort(TListSort current, int column);
inline Qt::SortOrder SortOrderOf(bool ascending)
{
    return ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
}

// Each returns the items 0..count-1 in display order.
// Text ignoring letter case in the user's locale; each text's collation key is built once.
std::vector<int> OrderByText(int count, const std::function<QString(int)> &textOf, Qt::SortOrder order);
// The place of each text in that order, equal texts sharing one: sorting by these numbers later
// gives the text order without collating again.
std::vector<int> TextRanks(int count, const std::function<QString(int)> &textOf);
std::vector<int> OrderByNumber(int count, const std::function<qint64(int)> &numberOf, Qt::SortOrder order);
std::vector<int> OrderByFile(int count, Qt::SortOrder order);
