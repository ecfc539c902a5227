// The disc index and its groups: the five views on a small database, a search or import result,
// and what saving a shown disc asks of the window.
#include "case_names.h"
#include "database/disc_grouping.h"
#include "database/disc_index.h"
#include "database/disc_list_models.h"

#include <gtest/gtest.h>

namespace {

using Opt = std::optional<QString>;
// Follows a small set of disc records from the index through grouping to the list models and the
// decision made after a save. GroupDiscs and GroupResult return the groups and also note each
// disc's group number in the index, so the index always reflects the latest grouping and must be
// grouped before an update is decided. Discs are referred to by their position in the file, groups
// by order of first appearance. A missing value is kept apart from an empty one, which is why the
// fields are optional.
const Opt none;

// Reads the literal as UTF-8, which the Greek names need. v("") is a value that is present but
// empty, unlike none.
Opt v(const char *text)
{
    return QString::fromUtf8(text);
}

// Letter case differing within a group, missing keys in every view, a bad track count.
std::vector<TDiscSectionRecord> fixture()
{
    // The fields are key, track count, title, artist, category, date and record label.
    return {
        { "A1", v("10"), v("Blue"), v("Band"), v("rock"), v("1999"), v("X") },
        { "A2", v("abc"), v("blue"), v("band"), none, v("1999"), none },
        { "A3", v("-3"), none, v("Other"), v("Rock"), v("2001"), v("x") },
        { "A4", none, v("Green"), none, none, none, v("Y") },
        { "A5", v("12"), v("BLUE"), v("Band"), v("jazz"), v("2001"), v("X") },
    };
}

// "caption:image=disc,disc" per group, in list order; checks the counts on the way.
std::string describe(const TDiscGroups &groups)
{
    std::string out;
    for (int g = 0; g < groups.count(); ++g) {
        out += (g ? ";" : "") + groups.caption(g).toStdString() + ":" + std::to_string(groups.image(g)) + "=";
        const auto discs = groups.discs(g);
        for (size_t i = 0; i < discs.size(); ++i)
            out += (i ? "," : "") + std::to_string(discs[i]);
        // Sits in the helper so that every test comparing a description also checks the counts.
        EXPECT_EQ(groups.discCount(g), int(discs.size())) << groups.caption(g).toStdString();
    }
    return out;
}

struct ViewCase
{
    const char *what;
    int view;
    const char *header;
    const char *golden;
};

class GroupingTest : public ::testing::TestWithParam<ViewCase>
{ };

// The groups and the numbers stored in the index must agree: each disc has to be a member of the
// group the index names for it.
TEST_P(GroupingTest, GroupsInOrderOfFirstAppearance)
{
    const ViewCase &c = GetParam();
    TDiscIndex index(fixture());
    const TDiscGroups groups = GroupDiscs(index, c.view);
    EXPECT_EQ(groups.header.toStdString(), c.header);
    EXPECT_EQ(describe(groups), c.golden);
    for (int disc = 0; disc < index.count(); ++disc) {
        const auto members = groups.discs(index.group(disc));
        EXPECT_NE(std::find(members.begin(), members.end(), disc), members.end()) << "disc " << disc;
    }
}

// A caption keeps the spelling of the group's first disc, so Blue also holds blue and BLUE. Discs
// lacking the value share one placeholder group. The image is 2 * view + 2 for a single disc and
// one more for several: record label X has three discs, so 2 * 4 + 3 = 11.
INSTANTIATE_TEST_SUITE_P(Database, GroupingTest,
    ::testing::Values(ViewCase { "titles", 0, "Disc Title", "Blue:3=0,1,4;<no title>:2=2;Green:2=3" },
        ViewCase { "artists", 1, "Artist", "Band:5=0,1,4;Other:4=2;<no artist>:4=3" },
        ViewCase { "categories", 2, "Category", "rock:7=0,2;<no category>:7=1,3;jazz:6=4" },
        ViewCase { "dates", 3, "Date", "1999:9=0,1;2001:9=2,4;<no date>:8=3" },
        ViewCase { "record labels", 4, "Record Label", "X:11=0,2,4;<no record label>:10=1;Y:10=3" }),
    CaseNameFromWhat());

TEST(DiscIndexTest, HoldsKeysTitlesArtistsAndTrackCountsInFileOrder)
{
    const TDiscIndex index(fixture());
    ASSERT_EQ(index.count(), 5);
    EXPECT_EQ(index.discKey(3), "A4");
    // Missing titles and artists are already replaced by their placeholders in the index, so the
    // lists can show them directly.
    EXPECT_EQ(index.title(2), "<no title>");
    EXPECT_EQ(index.artist(3), "<no artist>");
    EXPECT_EQ(index.trackCount(0), 10);
    EXPECT_EQ(index.find("A5"), 4);
    EXPECT_EQ(index.find("a5"), -1) << "keys compare exactly";
    EXPECT_EQ(TDiscIndex().count(), 0);
}

TEST(DiscIndexTest, TrackCountsOutsideACdReadAsZero)
{
    // Accepted counts go up to 99. Surrounding spaces and a 0x prefix are allowed; negative,
    // overlong, empty or missing text gives 0.
    const std::vector<std::pair<Opt, int>> cases { { v("14"), 14 }, { v(" 7 "), 7 }, { v("0x0A"), 10 }, { v("99"), 99 },
        { v("100"), 0 }, { v("-3"), 0 }, { v("abc"), 0 }, { v("99999999999"), 0 }, { v(""), 0 }, { none, 0 } };
    for (const auto &[text, count] : cases)
        EXPECT_EQ(ParseTrackCount(text), count) << (text ? text->toStdString() : "missing");
}

TEST(DiscGroupingTest, FoldsCaseBeyondLowerCase)
{
    // Final and medial sigma fold to one letter; lower-casing keeps them apart.
    TDiscIndex index({ { "K1", none, none, v("ΟΔΟΣ") }, { "K2", none, none, v("οδος") } });
    // Folding is used to compare; the caption keeps the first disc's capitals.
    EXPECT_EQ(describe(GroupDiscs(index, 1)), "ΟΔΟΣ:5=0,1");
}

TEST(DiscGroupingTest, EmptyDatabaseHasNoGroups)
{
    TDiscIndex index(std::vector<TDiscSectionRecord> {});
    EXPECT_EQ(GroupDiscs(index, 0).count(), 0);
    EXPECT_EQ(TotalDiscsText(0), " Total discs in database: 0");
    EXPECT_EQ(GroupCountText(0, 0), " Disc Titles: 0");
}

TEST(DiscGroupingTest, LeftListShowsTheNumberOfDiscsPerGroup)
{
    TDiscIndex index(fixture());
    TGroupListModel model;
    model.setGroups(GroupDiscs(index, 0));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Disc Title");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Discs");
    // Rows are looked up through rowOf, so the test does not rely on the order in which the model
    // shows the groups.
    const QModelIndex blue = model.index(model.rowOf(0), 1);
    EXPECT_EQ(model.data(blue).toString(), "3");
    EXPECT_EQ(model.data(model.index(model.rowOf(2), 1)).toString(), "1");
    EXPECT_EQ(model.data(model.index(model.rowOf(0), 0), ImageIndexRole).toInt(), 3);
}

TEST(DiscGroupingTest, RightListTakesTheSelectedGroupsDiscsInFileOrder)
{
    TDiscIndex index(fixture());
    const TDiscGroups groups = GroupDiscs(index, 4);
    // The selection's order is kept and file order applies within each group: group 2 (Y) gives
    // disc 3, then group 0 (X) gives 0, 2 and 4.
    const std::vector<int> selected { 2, 0 };
    EXPECT_EQ(DiscsOfGroups(groups, selected), (std::vector<int> { 3, 0, 2, 4 }));

    TDiscListModel model;
    // The model is given a pointer to the index, which is declared earlier and so outlives it.
    model.setDiscs(&index, DiscsOfGroups(groups, selected));
    ASSERT_EQ(model.rowCount(), 4);
    // rowOf takes a position in the list passed to setDiscs, not a disc number; disc 0 stands at
    // position 1 there.
    const int row = model.rowOf(1); // disc 0
    EXPECT_EQ(model.data(model.index(row, 0)).toString(), "Blue");
    EXPECT_EQ(model.data(model.index(row, 1)).toString(), "Band");
    EXPECT_EQ(model.data(model.index(row, 2)).toString(), "10");
    EXPECT_EQ(model.data(model.index(row, 0), DiscKeyRole).toString(), "A1");
    EXPECT_EQ(model.data(model.index(row, 0), ImageIndexRole).toInt(), 2);
}

struct ResultCase
{
    const char *what;
    TResultKind kind;
    QStringList keys;
    const char *golden;
};

class ResultGroupingTest : public ::testing::TestWithParam<ResultCase>
{ };

TEST_P(ResultGroupingTest, OneRowWithTheFoundDiscs)
{
    const ResultCase &c = GetParam();
    TDiscIndex index(fixture());
    // Gives every disc a group number first, so the loop below proves that GroupResult resets the
    // discs it did not find to -1.
    GroupDiscs(index, 1);
    const TDiscGroups groups = GroupResult(index, c.keys, c.kind);
    EXPECT_EQ(groups.header, groups.caption(0));
    EXPECT_EQ(describe(groups), c.golden);
    for (int disc = 0; disc < index.count(); ++disc)
        EXPECT_EQ(index.group(disc), c.keys.contains(index.discKey(disc)) ? 0 : -1) << "disc " << disc;
}

// Found discs come out in file order, not in the order of the keys, and a key that is not in the
// index is skipped. The image again tells one disc (2) from several (3).
INSTANTIATE_TEST_SUITE_P(Database, ResultGroupingTest,
    ::testing::Values(
        ResultCase { "search with several discs", TResultKind::Search, { "A5", "A2", "gone" }, "Search Results:3=1,4" },
        ResultCase { "import of one disc", TResultKind::Import, { "A3" }, "Imported Discs:2=2" }),
    CaseNameFromWhat());

struct UpdateCase
{
    const char *what;
    int view; // -1: a search result is shown
    TSavedDisc saved;
    TDiscRowAction action;
};

class DiscRowUpdateTest : public ::testing::TestWithParam<UpdateCase>
{ };

TEST_P(DiscRowUpdateTest, Decides)
{
    const UpdateCase &c = GetParam();
    TDiscIndex index(fixture());
    // View -1 is only a marker, so it is raised to a real view here. For the search case the
    // result then replaces both the groups and the numbers in the index.
    TDiscGroups groups = GroupDiscs(index, std::max(c.view, 0));
    if (c.view < 0)
        groups = GroupResult(index, { "A1", "A2" }, TResultKind::Search);
    const TDiscRowUpdate update = DecideDiscRowUpdate(index, groups, c.saved);
    EXPECT_EQ(update.action, c.action) << c.what;
    // A reload ends the check here; only a refresh names a disc and group to update in place.
    if (update.action != TDiscRowAction::RefreshRightList)
        return;
    // A refresh leaves the disc in its present group, so that number must still match.
    EXPECT_EQ(update.group, index.group(update.disc));
    // Copies the saved title and artist into the index, so the right list can be redrawn without
    // rebuilding the groups.
    ApplyDiscRowUpdate(index, update, c.saved);
    EXPECT_EQ(index.title(update.disc), c.saved.title);
    EXPECT_EQ(index.artist(update.disc), c.saved.artist);
}

using A = TDiscRowAction;
// A refresh is enough while the value the view groups by stays the same apart from letter case. An
// unknown disc, a changed group value or a displayed search result needs a reload. An empty
// category equals a missing one, so A2 stays in its group, whereas an empty title for A3, which
// had none, does cause a reload.
INSTANTIATE_TEST_SUITE_P(Database, DiscRowUpdateTest,
    ::testing::Values(UpdateCase { "unknown disc", 1, { "NEW", "T", "Band" }, A::Reload },
        UpdateCase { "artist changed in the artist view", 1, { "A1", "Blue", "Other Band" }, A::Reload },
        UpdateCase { "artist changed only in letter case", 1, { "A1", "Blue", "BAND" }, A::RefreshRightList },
        UpdateCase { "same artist, new title", 1, { "A1", "Red", "Band" }, A::RefreshRightList },
        UpdateCase { "title changed in the title view", 0, { "A1", "Red", "Band" }, A::Reload },
        UpdateCase { "artist changed in the title view", 0, { "A1", "Blue", "Other" }, A::RefreshRightList },
        UpdateCase { "still no category", 2, { "A2", "blue", "band", "" }, A::RefreshRightList },
        UpdateCase { "category given", 2, { "A2", "blue", "band", "pop" }, A::Reload },
        UpdateCase { "record label changed case", 4, { "A3", "", "Other", "", "", "X" }, A::RefreshRightList },
        UpdateCase { "empty title is stored as it is", 0, { "A3", "", "Other" }, A::Reload },
        UpdateCase { "search result shown", -1, { "A1", "Blue", "Band" }, A::Reload }),
    CaseNameFromWhat());

} // namespace
