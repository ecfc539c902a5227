// Row selections as ranges: runs of rows, inversion, select all and none on a selection model.
#include "database/queue_list_model.h"
#include "database/row_selection.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// "first-last" per range, each range checked to span every column.
std::string describe(const QAbstractItemModel &model, const QItemSelection &selection)
{
    std::string out;
    for (const QItemSelectionRange &range : selection) {
        // selectedRows counts a row only when all its columns are selected, so a range that is too
        // narrow would look right on screen yet be left out.
        EXPECT_EQ(range.left(), 0);
        EXPECT_EQ(range.right(), model.columnCount() - 1);
        // Both ends are included, so a single row 5 reads 5-5.
        out += (out.empty() ? "" : " ") + std::to_string(range.top()) + "-" + std::to_string(range.bottom());
    }
    return out;
}

class RowSelectionTest : public ::testing::Test
{
protected:
    TQueueListModel model;
    // Twelve equal records make rows 0 to 11 valid; the tests use -1 and 12 as the nearest rows
    // outside.
    void SetUp() override { model.setRecords(std::vector<TQueueRecord>(12, TQueueRecord { "P" })); }
};

TEST_F(RowSelectionTest, RowsBecomeRunsOfRows)
{
    // The rows may come unsorted, repeated or out of range. 5, 1, 2, 3, 9, 9, 0 becomes the runs
    // 0-3, 5-5 and 9-9; of 11, 10, -1, 12 only 10-11 is left.
    const struct
    {
        std::vector<int> rows;
        const char *ranges;
    } cases[] { { { 5, 1, 2, 3, 9, 9, 0 }, "0-3 5-5 9-9" }, { {}, "" }, { { 11, 10, -1, 12 }, "10-11" },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, "0-11" } };
    for (const auto &c : cases)
        EXPECT_EQ(describe(model, RowRanges(model, c.rows)), c.ranges) << c.ranges;
}

TEST_F(RowSelectionTest, InvertedRowsAreTheGaps)
{
    // With 0-3, 5 and 9 selected the gaps are 4, 6-8 and 10-11, the last one running to the end of
    // the list. No selection inverts to all rows, and all rows invert to none.
    const struct
    {
        std::vector<int> rows;
        const char *inverted;
    } cases[] { { { 5, 1, 2, 3, 9, 0 }, "4-4 6-8 10-11" }, { {}, "0-11" },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, "" } };
    for (const auto &c : cases) {
        const QItemSelection selection = RowRanges(model, c.rows);
        EXPECT_EQ(describe(model, InvertedRows(model, selection)), c.inverted) << c.inverted;
        // Expanding the ranges must give back as many rows as went in; the set drops repeats
        // before counting.
        EXPECT_EQ(SelectedRows(selection, model.rowCount()).size(), std::set<int>(c.rows.begin(), c.rows.end()).size());
    }
}

TEST_F(RowSelectionTest, CommandsOnASelectionModel)
{
    QItemSelectionModel selection(&model);
    // No Rows flag is needed, because the ranges from RowRanges already span every column.
    selection.select(RowRanges(model, { 2, 3, 7 }), QItemSelectionModel::Select);
    InvertRowSelection(selection);
    EXPECT_EQ(
        SelectedRows(selection.selection(), model.rowCount()), (std::vector<int> { 0, 1, 4, 5, 6, 8, 9, 10, 11 }));
    EXPECT_EQ(selection.selectedRows().size(), 9);
    SelectAllRows(selection);
    EXPECT_EQ(selection.selectedRows().size(), 12);
    SelectNoRows(selection);
    EXPECT_FALSE(selection.hasSelection());
    // Inverting an empty selection has no range to start from and must still select all twelve
    // rows.
    InvertRowSelection(selection);
    EXPECT_EQ(selection.selectedRows().size(), 12);
}

TEST_F(RowSelectionTest, SortKeepsTheSelectedItems)
{
    std::vector<TQueueRecord> records;
    records.reserve(12);
    // Track counts repeat 0 to 4, so sorting by them moves most rows and creates ties; item 4 and
    // item 9 both have the highest count.
    for (int i = 0; i < 12; ++i)
        records.push_back({ QStringLiteral("P%1").arg(i), QStringLiteral("1"), {}, QString::number(i % 5) });
    model.setRecords(records);
    QItemSelectionModel selection(&model);
    // NoUpdate makes row 4 current without selecting it, so the current row and the selection are
    // checked apart from each other. Rows and items have the same numbers before the sort, and the
    // checks below rely on that.
    selection.setCurrentIndex(model.index(4, 0), QItemSelectionModel::NoUpdate);
    SelectRows(selection, { 1, 2, 3, 7, 11 });
    SortKeepingSelection(model, selection, 3, Qt::DescendingOrder);
    // Without this check the test would also pass if the sort did nothing, since an untouched
    // selection keeps its items.
    ASSERT_EQ(model.sortColumn(), 3);
    std::vector<int> items;
    for (const int row : SelectedRows(selection.selection(), model.rowCount()))
        items.push_back(model.itemAt(row));
    // The items are collected from top to bottom in the new order, so they are put in number order
    // before the comparison.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int> { 1, 2, 3, 7, 11 }));
    EXPECT_EQ(model.itemAt(selection.currentIndex().row()), 4) << "the current row follows its item";
}

} // namespace
