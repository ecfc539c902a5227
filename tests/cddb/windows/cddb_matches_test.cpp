// The multiple matches chooser: the rows it shows, the ways it closes, automatic selection, and
// its use by the transaction window's runs.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <optional>

#include "cddb/cddb_client.h"
#include "cddb/widgets/cddb_matches_form.h"
#include "cddb_window_fixture.h"
#include "core/audio_cd.h"
#include "database/entry_store.h"
#include "settings/settings_record.h"
#include "toolkit/window_helpers.h"

namespace {

// Each candidate line holds a category, a disc id and the disc's title. The ids end in 302, 303
// and 304, so the read command in a result shows which row was taken. Tests pick lines by index,
// so the order matters.
const QStringList kThree = {
    QStringLiteral("rock 0e02c302 Nordlys Ensemble / Winter Songs"),
    QStringLiteral("folk 0e02c303 Nordlys / Winter Songs (Live)"),
    QStringLiteral("misc 0e02c304 Winter Songs"),
    QStringLiteral("."),
};

// The defaults are markers. A category still reading "before" shows that the chooser left the
// caller's value alone, while "unset" has to give way in any case, to an empty string when nothing
// is chosen.
struct Choice
{
    QString category = QStringLiteral("before");
    QString readCommand = QStringLiteral("unset");
    int dialogs = 0;
};

// Each test gets a new fixture, whose constructor sets Settings back to the defaults. A test that
// turns on UseFirstCDDBMatch therefore does not suppress the dialog in the next one.
class ChooseCDDBMatchTest : public CDDBWindowTest
{
protected:
    // Chooses among `lines`, answering a dialog (if one opens) with `act`.
    Choice choose(const QStringList &lines, std::function<void(TCDDBMatchesForm *)> act = {})
    {
        Choice c;
        // The action must be registered before the call below, because ChooseCDDBMatch returns
        // only once its modal dialog has closed. The timer behind WhenChooserOpens fires inside
        // the dialog's event loop.
        WhenChooserOpens([&c, act = std::move(act)](TCDDBMatchesForm *dialog) {
            ++c.dialogs;
            if (act)
                act(dialog);
            // An action that only reads the dialog, or fails to close it, would otherwise leave
            // the modal loop running and hang the test.
            if (dialog->isVisible())
                dialog->reject();
        });
        ChooseCDDBMatch(lines, c.category, c.readCommand);
        // When no dialog opened, the timer is still polling and its action refers to the local
        // `c`, so it must go before this function returns.
        stopWaitingForChooser();
        return c;
    }
};

// The columns are number, category, artist, title and disc id. A row that does not exist gives an
// empty list, so a comparison fails instead of reading through a null item.
QStringList rowOf(const TCDDBMatchesForm *dialog, int row)
{
    QStringList cells;
    const QTreeWidgetItem *item = dialog->LV->topLevelItem(row);
    for (int c = 0; item && c < 5; ++c)
        cells.append(item->text(c));
    return cells;
}

TEST_F(ChooseCDDBMatchTest, OneCandidateShowsTheDialogWithOneRow)
{
    QStringList rows;
    QString title;
    bool firstSelected = false;
    // The lambda copies what the dialog shows while it is open; the expectations run after the
    // chooser has returned.
    const Choice c = choose({ kThree[0], QStringLiteral(".") }, [&](TCDDBMatchesForm *dialog) {
        title = dialog->windowTitle();
        rows = rowOf(dialog, 0);
        firstSelected = dialog->LV->topLevelItemCount() == 1 && dialog->LV->topLevelItem(0)->isSelected();
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(c.dialogs, 1);
    EXPECT_EQ(title, QStringLiteral("Multiple CDDB Matches Found"));
    EXPECT_EQ(rows,
        (QStringList { QStringLiteral("1"), QStringLiteral("rock"), QStringLiteral("Nordlys Ensemble"),
            QStringLiteral("Winter Songs"), QStringLiteral("0e02c302") }));
    EXPECT_TRUE(firstSelected);
    EXPECT_EQ(c.readCommand, QStringLiteral("cddb+read+rock+0e02c302"));
    EXPECT_EQ(c.category, QStringLiteral("rock"));
    EXPECT_FALSE(Settings.UseFirstCDDBMatch);
}

// Runs every way out against the same list. Accepting gives the read command and category of a
// row; skipping, Esc and the close box give an empty command and leave the category as it was.
TEST_F(ChooseCDDBMatchTest, WaysOfClosingTheDialog)
{
    struct Case
    {
        const char *name;
        std::function<void(TCDDBMatchesForm *)> act;
        QString readCommand;
        QString category;
    };
    const QList<Case> cases = {
        { "OK on the first row", [](TCDDBMatchesForm *d) { QTest::mouseClick(d->btnOK, Qt::LeftButton); },
            QStringLiteral("cddb+read+rock+0e02c302"), QStringLiteral("rock") },
        { "Enter on the second row",
            [](TCDDBMatchesForm *d) {
                // The key goes to the list, not to the dialog, so this covers Enter pressed while
                // the list has the focus.
                d->LV->setCurrentItem(d->LV->topLevelItem(1));
                d->LV->setFocus();
                QTest::keyClick(d->LV, Qt::Key_Return);
            },
            QStringLiteral("cddb+read+folk+0e02c303"), QStringLiteral("folk") },
        { "double click on the third row",
            [](TCDDBMatchesForm *d) {
                // visualItemRect gives viewport coordinates, which is why both clicks are sent to
                // the viewport and not to the list itself.
                const QRect r = d->LV->visualItemRect(d->LV->topLevelItem(2));
                // The platform sends a click before the double click.
                QTest::mouseClick(d->LV->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                QTest::mouseDClick(d->LV->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            },
            QStringLiteral("cddb+read+misc+0e02c304"), QStringLiteral("misc") },
        { "OK with nothing selected takes the first",
            [](TCDDBMatchesForm *d) {
                // The first row is selected when the dialog opens, so the selection has to be
                // cleared to reach this case.
                d->LV->clearSelection();
                QTest::mouseClick(d->btnOK, Qt::LeftButton);
            },
            QStringLiteral("cddb+read+rock+0e02c302"), QStringLiteral("rock") },
        { "Skip", [](TCDDBMatchesForm *d) { QTest::mouseClick(d->btnSkip, Qt::LeftButton); }, QString(),
            QStringLiteral("before") },
        { "Esc", [](TCDDBMatchesForm *d) { QTest::keyClick(d, Qt::Key_Escape); }, QString(), QStringLiteral("before") },
        { "the close box", [](TCDDBMatchesForm *d) { d->close(); }, QString(), QStringLiteral("before") },
    };
    for (const Case &c : cases) {
        const Choice result = choose(kThree, c.act);
        EXPECT_EQ(result.dialogs, 1) << c.name;
        EXPECT_EQ(result.readCommand, c.readCommand) << c.name;
        EXPECT_EQ(result.category, c.category) << c.name;
        // The setting is not reset between the cases, so it must stay off here for the next case
        // to get its dialog.
        EXPECT_FALSE(Settings.UseFirstCDDBMatch) << c.name;
    }
}

TEST_F(ChooseCDDBMatchTest, RowsOfTheCandidates)
{
    QList<QStringList> rows;
    // The action only reads the rows; choose() then rejects the dialog.
    choose(kThree, [&](TCDDBMatchesForm *d) {
        for (int r = 0; r < d->LV->topLevelItemCount(); ++r)
            rows.append(rowOf(d, r));
    });
    // An ASSERT, since the checks below index rows 1 and 2.
    ASSERT_EQ(rows.size(), 3) << "the final line is the end mark";
    EXPECT_EQ(rows[1],
        (QStringList { QStringLiteral("2"), QStringLiteral("folk"), QStringLiteral("Nordlys"),
            QStringLiteral("Winter Songs (Live)"), QStringLiteral("0e02c303") }));
    EXPECT_EQ(rows[2][2], QStringLiteral("Winter Songs")) << "a title without / is artist and title";
    EXPECT_EQ(rows[2][3], QStringLiteral("Winter Songs"));

    // A list without its end mark loses its last candidate.
    rows.clear();
    // Passes the rock and folk lines only. The folk line stands where the end mark should be and
    // is dropped, which leaves one row.
    choose(kThree.mid(0, 2), [&](TCDDBMatchesForm *d) {
        for (int r = 0; r < d->LV->topLevelItemCount(); ++r)
            rows.append(rowOf(d, r));
    });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1], QStringLiteral("rock"));
}

TEST_F(ChooseCDDBMatchTest, NoDialogForTooFewLinesOrAutomaticSelection)
{
    // No candidate is left once the end mark is taken off. The command still comes back empty, not
    // "unset".
    const Choice onlyEnd = choose({ QStringLiteral(".") });
    EXPECT_EQ(onlyEnd.dialogs, 0);
    EXPECT_EQ(onlyEnd.readCommand, QString());
    EXPECT_EQ(onlyEnd.category, QStringLiteral("before"));

    Settings.UseFirstCDDBMatch = true;
    // With the setting on, even a single candidate is taken without asking. The folk line is used
    // so that the result differs from the usual first row.
    const Choice automatic = choose({ kThree[1], QStringLiteral(".") });
    EXPECT_EQ(automatic.dialogs, 0);
    EXPECT_EQ(automatic.readCommand, QStringLiteral("cddb+read+folk+0e02c303"));
    EXPECT_EQ(automatic.category, QStringLiteral("folk"));
    EXPECT_TRUE(Settings.UseFirstCDDBMatch);
}

// The tick is kept although the dialog is skipped: this call yields no command, but the next one
// takes the first candidate without a dialog.
TEST_F(ChooseCDDBMatchTest, TickingTheBoxAndSkippingSelectsAutomaticallyFromThenOn)
{
    const Choice skipped = choose(kThree, [](TCDDBMatchesForm *d) {
        EXPECT_FALSE(d->cbAuto->isChecked());
        QTest::mouseClick(d->cbAuto, Qt::LeftButton);
        QTest::mouseClick(d->btnSkip, Qt::LeftButton);
    });
    EXPECT_EQ(skipped.readCommand, QString());
    EXPECT_EQ(skipped.category, QStringLiteral("before"));
    EXPECT_TRUE(Settings.UseFirstCDDBMatch);

    const Choice next = choose(kThree);
    EXPECT_EQ(next.dialogs, 0);
    EXPECT_EQ(next.readCommand, QStringLiteral("cddb+read+rock+0e02c302"));
}

// Every text of the dialog shows whole: the parts grow with the font beyond their design sizes.
TEST(CDDBMatchesForm, TextsShowWholeInTheCurrentFont)
{
    // The application font is global, so it is kept here and put back at the end.
    const QFont appFont = QApplication::font();
    QFont big = appFont;
    big.setPixelSize(22);
    QFont huge = appFont;
    huge.setPixelSize(30);
    struct Case
    {
        const char *name;
        QFont applicationFont; // the font the dialog opens with
        std::optional<QFont> laterFont; // a font the dialog gets while it is open
    };
    const Case cases[] = {
        { "the default font", appFont, std::nullopt },
        { "a big application font", big, std::nullopt },
        { "a huge font set on the open dialog", appFont, huge },
    };
    for (const Case &c : cases) {
        QApplication::setFont(c.applicationFont);
        // Built directly and opened with show(), not run modally, so the checks can follow in a
        // straight line.
        TCDDBMatchesForm dialog(CDDBMatchesOf(kThree));
        // The dialog was already built with the default font, so the checks below pass only if its
        // layout follows a later font change.
        if (c.laterFont)
            dialog.setFont(*c.laterFont);
        dialog.show();
        // Delivers pending layout and resize events, so that the geometry below is final.
        QApplication::processEvents();

        EXPECT_GE(dialog.width(), TCDDBMatchesForm::kClientWidth) << c.name;
        EXPECT_GE(dialog.height(), TCDDBMatchesForm::kClientHeight) << c.name;
        const QLabel *info = dialog.lblInfo;
        // The height of 1 << 20 (1048576) pixels is in effect no limit: the text wraps at the
        // label's real width, and the result is the height it needs.
        const QRect textRect = info->fontMetrics().boundingRect(
            QRect(0, 0, info->contentsRect().width(), 1 << 20), Qt::TextWordWrap, info->text());
        EXPECT_GE(info->contentsRect().height(), textRect.height()) << c.name;
        EXPECT_GE(info->height(), info->heightForWidth(info->width())) << c.name;
        EXPECT_GE(dialog.cbAuto->width(), dialog.cbAuto->sizeHint().width()) << c.name;
        EXPECT_GE(dialog.cbAuto->height(), dialog.cbAuto->sizeHint().height()) << c.name;
        for (const QPushButton *b : { dialog.btnOK, dialog.btnSkip, dialog.btnHelp }) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << c.name << " " << qPrintable(b->objectName());
            EXPECT_GE(b->height(), b->sizeHint().height()) << c.name << " " << qPrintable(b->objectName());
            // QRect::bottom() is y + height - 1. A list at y 40 with height 100 ends at 139, so a
            // button at 140 touches it and still passes.
            EXPECT_GT(b->y(), dialog.LV->geometry().bottom()) << c.name << " " << qPrintable(b->objectName());
        }
        // Nothing covers anything else, and everything stays inside the dialog.
        EXPECT_LT(info->geometry().bottom(), dialog.LV->y()) << c.name;
        EXPECT_LT(dialog.cbAuto->geometry().right(), dialog.btnOK->x()) << c.name;
        EXPECT_GT(dialog.cbAuto->y(), dialog.LV->geometry().bottom()) << c.name;
        // geometry() is relative to the parent widget, so the test against dialog.rect() takes
        // these widgets to be children of the dialog itself. The casts give the list one element
        // type.
        for (const QWidget *w : { static_cast<const QWidget *>(info), static_cast<const QWidget *>(dialog.LV),
                 static_cast<const QWidget *>(dialog.cbAuto), static_cast<const QWidget *>(dialog.btnHelp) })
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << c.name << " " << qPrintable(w->objectName());
    }
    // The loop uses EXPECT and no ASSERT, so a failed check cannot return before the font is
    // restored.
    QApplication::setFont(appFont);
}

TEST_F(ChooseCDDBMatchTest, AMultipleReplyInTheWindowsRun)
{
    // Replies are queued in the order of the requests: first the query's, then the read's.
    server.enqueue("211 Found inexact matches, list follows (until terminating `.')\r\n"
                   "rock 0e02c302 Nordlys Ensemble / Winter Songs\r\n"
                   "folk 0e02c399 Nordlys / Winter Songs (Live)\r\n"
                   ".\r\n");
    server.enqueue(readReply("folk", "Nordlys", "Winter Songs (Live)"));
    WhenChooserOpens([](TCDDBMatchesForm *d) {
        d->LV->setCurrentItem(d->LV->topLevelItem(1));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    download();
    ASSERT_TRUE(waitForRun());
    ASSERT_EQ(server.requests().size(), 2);
    // The id ending in 399 occurs only in the second row, so the request proves that the user's
    // choice reached the server.
    EXPECT_TRUE(server.requests()[1].startsWith("GET /~cddb/cddb.cgi?cmd=cddb+read+folk+0e02c399&hello="));
    // Read before waiting for the window to go, because rowText returns an empty string once it
    // has.
    EXPECT_EQ(rowText(0, 1), QStringLiteral("Success"));
    TAudioCD stored;
    // The default key of download(), under which the run stored the entry.
    stored.DiscKey = QStringLiteral("2C4F1");
    ASSERT_TRUE(store.ReadEntry(stored));
    EXPECT_EQ(stored.Category, QStringLiteral("folk"));
    EXPECT_EQ(stored.Title, QStringLiteral("Winter Songs (Live)"));
    ASSERT_TRUE(waitForWindowGone());
}

TEST_F(ChooseCDDBMatchTest, SkippingInTheWindowsRunFailsTheJob)
{
    // Only the query's reply is queued, since skipping must not lead to a read. Code 210 with a
    // single match opens the chooser just as 211 does.
    server.enqueue("210 Found exact matches, list follows (until terminating `.')\r\n"
                   "rock 0e02c302 Nordlys Ensemble / Winter Songs\r\n"
                   ".\r\n");
    WhenChooserOpens([](TCDDBMatchesForm *d) { QTest::mouseClick(d->btnSkip, Qt::LeftButton); });
    download();
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(rowText(0, 1), QStringLiteral("Skipped by user"));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(statusText(), QStringLiteral("CDDB transaction error(s) !"));
}

TEST_F(ChooseCDDBMatchTest, AbortingWhileTheDialogIsOpen)
{
    server.enqueue("211 Found inexact matches, list follows (until terminating `.')\r\n"
                   "rock 0e02c302 Nordlys Ensemble / Winter Songs\r\n"
                   "folk 0e02c399 Nordlys / Winter Songs (Live)\r\n"
                   ".\r\n");
    WhenChooserOpens([this](TCDDBMatchesForm *d) {
        // The abort comes first and OK second, so a valid choice arrives for a run that has
        // already ended.
        AbortCDDBTransactions(*client);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    download();
    ASSERT_TRUE(waitForWindowGone());
    // The condition never holds, so this waits the full 200 ms and gives a wrongly sent read
    // request time to show up in the count.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(server.requests().size(), 1) << "no read follows an aborted run";
    EXPECT_FALSE(CDDBTransactionsActive(*client));
}

} // namespace
