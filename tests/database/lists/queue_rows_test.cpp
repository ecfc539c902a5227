// The rows of the CDDB queue page: download and submission jobs, defaults and the CDDB ID.
#include "case_names.h"
#include "database/queue_list_model.h"

#include <gtest/gtest.h>

namespace {

using Opt = std::optional<QString>;
// A key that the queue file does not have, as opposed to a key with an empty text.
const Opt none;
// The CDDB ID shown in the list is the third word, 8a0c4e0b. The 11 after it is not used for the
// Tracks cell: the submission case below has the same query but shows the record's own 9.
const Opt query = QStringLiteral("cddb query 8a0c4e0b 11 150 17100 53175");

struct QueueCase
{
    const char *what;
    // Position of the record in the queue; the caption shows it counted from one.
    int index;
    TQueueRecord record;
    // caption|product|cddb id|tracks|artist|title|category|revision|image
    const char *golden;
};

class QueueRowTest : public ::testing::TestWithParam<QueueCase>
{ };

TEST_P(QueueRowTest, Cells)
{
    const QueueCase &c = GetParam();
    TQueueListModel model;
    // Puts the tested record last, behind index filler records, so the number in the caption is
    // really taken from the position: index 2 must give "3.".
    std::vector<TQueueRecord> records(size_t(c.index) + 1, TQueueRecord { "other" });
    records.back() = c.record;
    model.setRecords(records);
    const int row = model.rowOf(c.index);
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column)).toString();
    // The image index goes last in the joined text: 12 for a download and 13 for a submission.
    cells << model.data(model.index(row, 0), ImageIndexRole).toString();
    EXPECT_EQ(cells.join('|').toStdString(), c.golden);
    // Asks for the item through column 3, since the item number belongs to the whole row and not
    // just to the first column.
    EXPECT_EQ(model.data(model.index(row, 3), ItemRole).toInt(), c.index);
}

// Downloads leave artist, title, category and revision blank even if the record has them.
// Submissions show placeholders for absent texts and a revision one higher than stored, so 3
// becomes 4; a revision that is absent or not a number shows 0, not 1. A track count that is
// absent or no number shows 0 as well.
INSTANTIATE_TEST_SUITE_P(Database, QueueRowTest,
    ::testing::Values(
        QueueCase { "download", 0, { "P1", Opt("0"), query, Opt("11"), Opt("A"), Opt("T"), Opt("rock"), Opt("2") },
            "1. CD Download|P1|8a0c4e0b|11|||||12" },
        QueueCase {
            "job kind missing is a download", 2, { "P3", none, query, none }, "3. CD Download|P3|8a0c4e0b|0|||||12" },
        QueueCase { "submission", 1, { "P2", Opt("1"), query, Opt("9"), Opt("A"), Opt("T"), Opt("rock"), Opt("3") },
            "2. CD Submission|P2|8a0c4e0b|9|A|T|rock|4|13" },
        QueueCase { "submission without revision or texts", 0, { "P4", Opt("2"), query, Opt("5") },
            "1. CD Submission|P4|8a0c4e0b|5|<no artist>|<no title>|<no category>|0|13" },
        QueueCase { "revision not a number", 0,
            { "P5", Opt("1"), query, Opt("5"), Opt("A"), Opt("T"), Opt("c"), Opt("x") },
            "1. CD Submission|P5|8a0c4e0b|5|A|T|c|0|13" },
        QueueCase {
            "short query", 0, { "P6", Opt("0"), Opt("cddb query 8a0c"), Opt("x") }, "1. CD Download|P6|8a0c|0|||||12" },
        QueueCase { "query missing", 0, { "P7", Opt("0"), none, Opt("3") }, "1. CD Download|P7||3|||||12" }),
    CaseNameFromWhat());

TEST(QueueListTest, Headers)
{
    TQueueListModel model;
    QStringList headers;
    // Joining by columnCount also fixes the number of columns: one more or one fewer would change
    // the text.
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers.join('|'), "Queued Job|Product ID|CDDB ID|Tracks|Artist|Disc Title|Category|Revision");
}

} // namespace
