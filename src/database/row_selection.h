// Selections of whole rows as ranges: the database window selects, inverts and clears thousands
// of rows at once, which one call per row would make quadratic.
#pragma once

#include <QItemSelection>
#include <vector>

class QItemSelectionModel;
class TSortedListModel;

// The rows (any order, repeats allowed) as one range per run of consecutive rows, every column.
QItemSelection RowRanges(const QAbstractItemModel &model, std::vector<int> rows);
// Every row not covered by `selection`.
QItemSelection InvertedRows(const QAbstractItemModel &model, const QItemSelection &selection);
// The rows covered by a selection, ascending, each once.
std::vector<int> SelectedRows(const QItemSelection &selection, int rowCount);

// The list commands on a view's selection model; the current row stays where it is. Each clears
// the selection before it selects: Qt compares an old and a new selection of many ranges range by
// range, which takes seconds at 25,000 ranges, but skips the comparison when either is empty.
void SelectAllRows(QItemSelectionModel &selection);
void SelectNoRows(QItemSelectionModel &selection);
void InvertRowSelection(QItemSelectionModel &selection);
// Replaces the selection by `rows` (as RowRanges).
void SelectRows(QItemSelectionModel &selection, const std::vector<int> &rows);

// Sorts the list with its selection kept on the same items, rebuilt as ranges: left to Qt, every
// selected row would be followed one by one through the sort.
void SortKeepingSelection(TSortedListModel &model, QItemSelectionModel &selection, int column, Qt::SortOrder order);
