// Row selections built from runs of rows.
#include "database/row_selection.h"

#include "database/sorted_list_model.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace {

// Both rows are included and have to exist in the model, or model.index() returns invalid indexes.
QItemSelectionRange rowRange(const QAbstractItemModel &model, int first, int last)
{
    return QItemSelectionRange(model.index(first, 0), model.index(last, model.columnCount() - 1));
}

// Runs of rows whose flag equals `wanted`.
QItemSelection runsOf(const QAbstractItemModel &model, const std::vector<char> &flags, char wanted)
{
    QItemSelection ranges;
    const int n = int(flags.size());
    // Flags 1, 0, 0, 1 with `wanted` 0 give a single range, rows 1 to 2.
    for (int row = 0; row < n;) {
        if (flags[size_t(row)] != wanted) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < n && flags[size_t(row)] == wanted)
            ++row;
        ranges.append(rowRange(model, first, row - 1));
    }
    return ranges;
}

// One flag per row, set when a range touches the row in any column. A row with a single selected
// cell therefore counts as selected, and InvertedRows leaves it out.
std::vector<char> rowFlags(const QItemSelection &selection, int rowCount)
{
    std::vector<char> flags(size_t(std::max(rowCount, 0)), 0);
    for (const QItemSelectionRange &range : selection) {
        const int top = std::max(range.top(), 0);
        const int bottom = std::min(range.bottom(), rowCount - 1);
        // An invalid range has -1 for top and bottom. It is clipped to top 0 and bottom -1, and
        // the max makes that an empty fill.
        std::fill(flags.begin() + top, flags.begin() + std::max(top, bottom + 1), 1);
    }
    return flags;
}

} // namespace

QItemSelection RowRanges(const QAbstractItemModel &model, std::vector<int> rows)
{
    // The run search below needs ascending rows without repeats. Rows 5, 2, 3, 2 become 2, 3, 5
    // and give the ranges 2 to 3 and 5 to 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection ranges;
    const int n = model.rowCount();
    for (size_t i = 0; i < rows.size();) {
        if (rows[i] < 0 || rows[i] >= n) {
            ++i;
            continue;
        }
        size_t j = i;
        // The last test ends a run at the model's final row, so rows past the end do not stretch a
        // range.
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1 && rows[j + 1] < n)
            ++j;
        ranges.append(rowRange(model, rows[i], rows[j]));
        i = j + 1;
    }
    return ranges;
}

QItemSelection InvertedRows(const QAbstractItemModel &model, const QItemSelection &selection)
{
    return runsOf(model, rowFlags(selection, model.rowCount()), 0);
}

// Going through flags is what gives ascending rows without repeats, even when ranges overlap or
// come unsorted.
std::vector<int> SelectedRows(const QItemSelection &selection, int rowCount)
{
    const std::vector<char> flags = rowFlags(selection, rowCount);
    std::vector<int> rows;
    for (int row = 0; row < rowCount; ++row) {
        if (flags[size_t(row)])
            rows.push_back(row);
    }
    return rows;
}

namespace {

void replaceSelection(QItemSelectionModel &selection, const QItemSelection &ranges)
{
    // clearSelection() leaves the current index alone, whereas clear() would reset it too.
    selection.clearSelection();
    if (!ranges.isEmpty())
        selection.select(ranges, QItemSelectionModel::Select);
}

} // namespace

void SelectAllRows(QItemSelectionModel &selection)
{
    const QAbstractItemModel &model = *selection.model();
    // An empty model has no corner cells to build the range from.
    if (model.rowCount() == 0)
        return;
    replaceSelection(
        selection, QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1)));
}

void SelectNoRows(QItemSelectionModel &selection)
{
    selection.clearSelection();
}

void InvertRowSelection(QItemSelectionModel &selection)
{
    // The inverted ranges are worked out as an argument, before replaceSelection clears the
    // selection they are derived from.
    replaceSelection(selection, InvertedRows(*selection.model(), selection.selection()));
}

void SelectRows(QItemSelectionModel &selection, const std::vector<int> &rows)
{
    replaceSelection(selection, RowRanges(*selection.model(), rows));
}

// Rows are turned into items, the list is sorted, and the items are turned back into rows. If
// selected row 0 shows item 4 and the sort moves that item to row 7, row 7 ends up selected.
void SortKeepingSelection(TSortedListModel &model, QItemSelectionModel &selection, int column, Qt::SortOrder order)
{
    std::vector<int> items = SelectedRows(selection.selection(), model.rowCount());
    for (int &row : items)
        row = model.itemAt(row);
    // Cleared before the sort, so that the selection has no ranges left for Qt to carry through
    // the layout change.
    selection.clearSelection();
    model.sort(column, order);
    for (int &item : items)
        item = model.rowOf(item);
    SelectRows(selection, items);
}
