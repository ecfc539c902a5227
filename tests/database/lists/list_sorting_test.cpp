// Sorting the three lists by each column both ways, the header click, and selections that follow
// their rows through a sort.
#include "case_names.h"
#include "database/disc_grouping.h"
#include "database/disc_index.h"
#include "database/disc_list_models.h"
#include "database/queue_list_model.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Opt = std::optional<QString>;

// Fills the first four members of the record; the members after them keep their defaults. All
// three texts become optionals with a value, so these lists contain no absent track count, title
// or artist.
TDiscSectionRecord disc(const char *key, const char *tracks, const char *title, const char *artist)
{
    return { key, Opt(tracks), Opt(title), Opt(artist) };
}

// Titles with ties in letter case; track counts whose text order differs from their numbers.
std::vector<TDiscSectionRecord> rightDiscs()
{
    // As text the counts would sort 10, 10, 2, 9, as numbers 2, 9, 10, 10. Alpha (item 1) and
    // alpha (item 3) are equal when case is ignored, which shows what happens to ties.
    return { disc("D0", "10", "beta", "Zed"), disc("D1", "9", "Alpha", "ann"), disc("D2", "2", "Gamma", "Bob"),
        disc("D3", "10", "alpha", "Ann") };
}

// Artist groups beta (3 discs), Alpha (10), Gamma (2).
std::vector<TDiscSectionRecord> leftDiscs()
{
    // Groups are numbered by first appearance: beta is 0, Alpha 1 and Gamma 2. The item numbers in
    // the left cases below refer to these.
    std::vector<TDiscSectionRecord> discs { disc("L0", "1", "t", "beta"), disc("L1", "1", "t", "Alpha"),
        disc("L2", "1", "t", "Gamma"), disc("L3", "1", "t", "BETA"), disc("L4", "1", "t", "gamma"),
        disc("L5", "1", "t", "beta") };
    // Nine more discs bring Alpha to ten. Sizes 3, 10 and 2 sort as 2, 3, 10 by number but as 10,
    // 2, 3 by text, so a text sort would be noticed.
    for (int i = 0; i < 9; ++i)
        discs.push_back(disc("LA", "1", "t", "alpha"));
    return discs;
}

std::vector<TQueueRecord> queueRecords()
{
    // P0 is a download: its artist, title and category are set to x, yet its cells stay empty and
    // must sort as empty. It also has no revision. P1 and P2 are submissions whose track counts,
    // 10 and 2, sort differently as text and as numbers.
    return { { "P0", Opt("0"), Opt("cddb query 00000003"), Opt("9"), Opt("x"), Opt("x"), Opt("x") },
        { "P1", Opt("1"), Opt("cddb query 00000001"), Opt("10"), Opt("b"), Opt("t"), Opt("rock"), Opt("9") },
        { "P2", Opt("1"), Opt("cddb query 00000002"), Opt("2"), Opt("A"), Opt("T"), Opt("Jazz"), Opt("1") } };
}

enum class List { Left, Right, Queue };

struct SortCase
{
    const char *what;
    List list;
    int column;
    Qt::SortOrder order;
    std::vector<int> items; // ItemRole of the rows, top to bottom
};

// Runs one SortCase against one of the three list models, which share TSortedListModel, so a
// single test body serves them all.
class ListSortTest : public ::testing::TestWithParam<SortCase>
{
protected:
    // A member and not a local of makeModel, because the disc model is given its address and is
    // used after makeModel has returned. The model itself lives in the test body and is gone
    // before the fixture.
    TDiscIndex index;

    std::unique_ptr<TSortedListModel> makeModel(List list)
    {
        if (list == List::Left) {
            index = TDiscIndex(leftDiscs());
            auto model = std::make_unique<TGroupListModel>();
            // Grouping by 1 takes the artist texts. Each of these discs has the title t, so
            // grouping by title would give a single group.
            model->setGroups(GroupDiscs(index, 1));
            return model;
        }
        if (list == List::Right) {
            index = TDiscIndex(rightDiscs());
            auto model = std::make_unique<TDiscListModel>();
            model->setDiscs(&index, { 0, 1, 2, 3 });
            return model;
        }
        auto model = std::make_unique<TQueueListModel>();
        model->setRecords(queueRecords());
        return model;
    }
};

// Compares the items, which are positions in the input, and not the cell texts, so that rows with
// equal texts can still be told apart.
TEST_P(ListSortTest, RowsInOrder)
{
    const SortCase &c = GetParam();
    const std::unique_ptr<TSortedListModel> model = makeModel(c.list);
    model->sort(c.column, c.order);
    std::vector<int> items;
    for (int row = 0; row < model->rowCount(); ++row)
        items.push_back(model->data(model->index(row, 0), ItemRole).toInt());
    EXPECT_EQ(items, c.items);
    // The sorted column's header carries the direction as an image index: 1 for ascending, 0 for
    // descending.
    EXPECT_EQ(
        model->headerData(c.column, Qt::Horizontal, ImageIndexRole).toInt(), c.order == Qt::AscendingOrder ? 1 : 0);
    // Looks at one column that is not sorted, column 1 when sorting by 0 and column 0 otherwise;
    // it must carry no image at all, which differs from image 0.
    EXPECT_FALSE(model->headerData(c.column == 0 ? 1 : 0, Qt::Horizontal, ImageIndexRole).isValid());
}

constexpr auto Up = Qt::AscendingOrder;
constexpr auto Down = Qt::DescendingOrder;
// Ties stay in file order in both directions, so a descending list is not the ascending one
// reversed. Right titles give 1, 3, 0, 2 ascending and 2, 0, 1, 3 descending: items 1 and 3 keep
// their order. Queue jobs sort by their place in the file, and an empty revision sorts as zero,
// below P2 and P1.
INSTANTIATE_TEST_SUITE_P(Database, ListSortTest,
    ::testing::Values(SortCase { "left caption ascending", List::Left, 0, Up, { 1, 0, 2 } },
        SortCase { "left caption descending", List::Left, 0, Down, { 2, 0, 1 } },
        SortCase { "left discs by number ascending", List::Left, 1, Up, { 2, 0, 1 } },
        SortCase { "left discs by number descending", List::Left, 1, Down, { 1, 0, 2 } },
        SortCase { "right title ascending ties in file order", List::Right, 0, Up, { 1, 3, 0, 2 } },
        SortCase { "right title descending ties in file order", List::Right, 0, Down, { 2, 0, 1, 3 } },
        SortCase { "right artist ascending", List::Right, 1, Up, { 1, 3, 2, 0 } },
        SortCase { "right artist descending", List::Right, 1, Down, { 0, 2, 1, 3 } },
        SortCase { "right tracks by number ascending", List::Right, 2, Up, { 2, 1, 0, 3 } },
        SortCase { "right tracks by number descending", List::Right, 2, Down, { 0, 3, 1, 2 } },
        SortCase { "queue job by file order ascending", List::Queue, 0, Up, { 0, 1, 2 } },
        SortCase { "queue job by file order descending", List::Queue, 0, Down, { 2, 1, 0 } },
        SortCase { "queue cddb id ascending", List::Queue, 2, Up, { 1, 2, 0 } },
        SortCase { "queue tracks by number ascending", List::Queue, 3, Up, { 2, 0, 1 } },
        SortCase { "queue tracks by number descending", List::Queue, 3, Down, { 1, 0, 2 } },
        SortCase { "queue artist with empty download cell", List::Queue, 4, Up, { 0, 2, 1 } },
        SortCase { "queue category descending", List::Queue, 6, Down, { 1, 2, 0 } },
        SortCase { "queue revision empty counts as zero", List::Queue, 7, Up, { 0, 2, 1 } },
        SortCase { "queue revision descending", List::Queue, 7, Down, { 1, 2, 0 } }),
    CaseNameFromWhat());

TEST(ListSortTest, HeaderClickMovesOrTogglesTheSort)
{
    struct Click
    {
        TListSort before;
        int column;
        TListSort after;
    };
    // Clicking the sorted column flips its direction. Clicking another column moves the sort there
    // and keeps the direction: from column 1 descending, a click on column 0 gives column 0
    // descending, not ascending.
    const std::vector<Click> clicks { { { 0, true }, 0, { 0, false } }, { { 0, false }, 0, { 0, true } },
        { { 0, true }, 2, { 2, true } }, { { 1, false }, 0, { 0, false } } };
    for (const Click &c : clicks) {
        const TListSort after = ClickedSort(c.before, c.column);
        EXPECT_EQ(after.column, c.after.column) << "from " << c.before.column << " clicking " << c.column;
        EXPECT_EQ(after.ascending, c.after.ascending) << "from " << c.before.column << " clicking " << c.column;
    }
}

TEST(ListSortTest, NewItemsTakeTheCurrentSort)
{
    TDiscIndex index(rightDiscs());
    TDiscListModel model;
    // Sorting while the list is still empty only sets the order; setDiscs must then apply it. By
    // track count descending the items come as 0, 3, 1, 2, so item 0 is first and item 2 last.
    model.sort(2, Qt::DescendingOrder);
    model.setDiscs(&index, { 0, 1, 2, 3 });
    EXPECT_EQ(model.data(model.index(0, 0), ItemRole).toInt(), 0);
    EXPECT_EQ(model.data(model.index(3, 0), ItemRole).toInt(), 2);
}

TEST(ListSortTest, RenamedDiscSortsByItsNewTitle)
{
    TDiscIndex index(rightDiscs());
    TDiscListModel model;
    model.setDiscs(&index, { 0, 1, 2, 3 });
    model.sort(0, Qt::AscendingOrder);
    ASSERT_EQ(model.itemAt(3), 2); // Gamma last
    // The rename changes the index, not the model. Handing the same discs to setDiscs again makes
    // the model sort with the new title, and Aardvark moves ahead of both Alphas.
    index.setTitleAndArtist(2, "Aardvark", "Bob");
    model.setDiscs(&index, { 0, 1, 2, 3 });
    EXPECT_EQ(model.itemAt(0), 2);
}

TEST(ListSortTest, SelectionFollowsItsRows)
{
    TDiscIndex index(rightDiscs());
    TDiscListModel model;
    model.setDiscs(&index, { 0, 1, 2, 3 });
    QItemSelectionModel selection(&model);
    // The row is looked up with rowOf, so the test does not depend on the order the model starts
    // with. The Rows flag selects the whole row, which selectedRows needs in order to report it.
    selection.select(model.index(model.rowOf(2), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    model.sort(0, Qt::DescendingOrder);
    // The selection model follows a row only if the sort moves the persistent indexes along with
    // the items. If it did not, the old row number would stay selected and now show another disc.
    const QModelIndexList rows = selection.selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].data(DiscKeyRole).toString(), "D2");
}

} // namespace
