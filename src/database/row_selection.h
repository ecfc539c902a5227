// Selections of whole rows as ranges: the database window selects, inverts and clears thousands
// of rows at once, which one call per row would make quadratic.
#pragma once

#include <QItemSelection>
#include <vector>

class QItemSelectionModel;

// The rows (any order, repeats allowed) as one range per run of consecutive rows, every column.
QItemSelection RowRanges(const QAbstractItemModel &model, std::vector<int> rows);
// Every row not covered by `selection`.
QItemSelection InvertedRows(const QAbstractItemModel &model, const QItemSelection &selection);
// The rows covered by a selection, ascending, each once.
std::vector<int> SelectedRows(const QItemSelection &selection, int rowCount);

// The list commands on a view's selection model; the current row stays where it is.
void SelectAllRows(QItemSelectionModel &selection);
void SelectNoRows(QItemSelectionModel &selection);
void InvertRowSelection(QItemSelectionModel &selection);
