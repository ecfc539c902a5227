// The message dialog on the offscreen platform: layout by text and button set, the suppress
// check box and its flag, the alert variant, and what closes the dialog.
#include "toolkit/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the real modal dialog under the control of a test. A test passes whileShown one function
// that opens the dialog and blocks, and another that checks the dialog and closes it; the result
// of the first one comes back to the test. Help requests are collected in m_helpAsked.
class MessageDialogTest : public ::testing::Test
{
protected:
    // The callback keeps only this: m_helpAsked is declared later and does not exist yet when the
    // callback is made, so it may run only once the fixture is complete.
    MessageDialogs m_dialogs { MessageDialogPresenter([this](int context) { m_helpAsked << context; }) };

    // Runs `show` while `handle` inspects and closes the dialog once it is up. A dialog left
    // open is closed after a few seconds so that a failing test ends.
    int whileShown(const std::function<void(TDlgForm &)> &handle, const std::function<int()> &show)
    {
        bool handled = false;
        // Has to be queued before show(), which does not return while the dialog is open; the zero
        // timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<TDlgForm *>(QApplication::activeModalWidget());
            // Leaves only this function, not the test; handled stays false and the check after
            // show() fails too.
            ASSERT_NE(dialog, nullptr);
            handled = true;
            handle(*dialog);
        });
        // A local timer: it goes away when show() returns, so it cannot close a dialog opened
        // later.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] {
            if (QWidget *open = QApplication::activeModalWidget())
                open->close();
        });
        guard.start(5000);
        const int result = show();
        // Also catches a show() that returned without ever running an event loop.
        EXPECT_TRUE(handled);
        return result;
    }

    static QPushButton *button(TDlgForm &dialog, const char *name)
    {
        // Buttons are found by object name; the result is null if the dialog has no such button.
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    static int textHeight(const QString &text)
    {
        // Measures with a wrap width of 310 and a height too large to matter, so the result
        // depends on the text and the dialog's font alone.
        return QFontMetrics(TDlgForm::dialogFont())
            .boundingRect(QRect(0, 0, 310, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
            .height();
    }

    QList<int> m_helpAsked;
};

TEST_F(MessageDialogTest, SuppressFlagThatIsOffShowsNothing)
{
    bool flag = false;
    int shown = 0;
    // This presenter opens no window and would answer mrYes, so mrNone can only come from the
    // check of the flag before it.
    MessageDialogs counting([&](const TMessageRequest &) {
        ++shown;
        return TMessageAnswer { mrYes, false };
    });
    EXPECT_EQ(counting.ShowMessageDlg(QStringLiteral("Download?"), mtConfirmation, { mbYes, mbNo }, &flag, 0), mrNone);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(flag);
}

TEST_F(MessageDialogTest, ThreeButtonsFromTheRightEdge)
{
    const int result = whileShown(
        [&](TDlgForm &dialog) {
            EXPECT_EQ(dialog.width(), 377);
            ASSERT_EQ(dialog.Buttons.size(), 3);
            const char *names[] = { "btnYes", "btnNo", "btnCancel" };
            // The lefts are 74 apart, a button of 68 and a gap of 6. The last one ends at 304 + 68
            // = 372, 5 pixels short of the dialog's width.
            const int lefts[] = { 156, 230, 304 };
            for (int i = 0; i < 3; ++i) {
                QPushButton *b = button(dialog, names[i]);
                ASSERT_NE(b, nullptr) << names[i];
                EXPECT_EQ(b->geometry(), QRect(lefts[i], dialog.height() - 30, 68, 25)) << names[i];
            }
            EXPECT_EQ(button(dialog, "btnYes")->text(), "&Yes");
            QTest::mouseClick(button(dialog, "btnNo"), Qt::LeftButton);
        },
        [this] {
            // The set is given with Cancel first, yet the dialog shows Yes, No, Cancel: the places
            // do not follow the order of the call.
            return m_dialogs.ShowMessageDlg(QStringLiteral("Save?"), mtConfirmation, { mbCancel, mbYes, mbNo });
        });
    EXPECT_EQ(result, mrNo);
}

TEST_F(MessageDialogTest, TwoLinesGrowTheDialogAndPushSeparatorAndButtonsDown)
{
    // The message separates lines with a carriage return, which the label must show as a line
    // feed.
    const QString message = QStringLiteral("First line\rSecond line");
    const int h = textHeight(QStringLiteral("First line\nSecond line"));
    // If the second line added no height, the sums below would prove nothing.
    ASSERT_GT(h, textHeight(QStringLiteral("First line")));
    whileShown(
        [&](TDlgForm &dialog) {
            // The parts add up from the top: the label starts at 20, the separator 11 below its
            // end at 31 + h, the button at 39 + h, and the dialog ends 30 below the button's top,
            // at 69 + h.
            EXPECT_EQ(dialog.height(), 69 + h);
            EXPECT_EQ(dialog.MsgLabel->geometry(), QRect(60, 20, dialog.MsgLabel->width(), h));
            EXPECT_LE(dialog.MsgLabel->width(), 310);
            EXPECT_EQ(dialog.Bevel1->geometry(), QRect(0, 31 + h, 376, 6));
            EXPECT_EQ(button(dialog, "btnOK")->y(), 39 + h);
            EXPECT_EQ(dialog.MsgLabel->text(), "First line\nSecond line");
            // The handler must close the dialog, or show() would block until the guard timer
            // fires.
            dialog.accept();
        },
        [&] { return m_dialogs.ShowMessageDlg(message, mtInformation, { mbOK }); });
}

TEST_F(MessageDialogTest, EmptyButtonSetShowsOK)
{
    const int result = whileShown(
        [&](TDlgForm &dialog) {
            ASSERT_EQ(dialog.Buttons.size(), 1);
            EXPECT_EQ(dialog.Buttons.first()->objectName(), "btnOK");
            // 304, the same place as the rightmost of three buttons.
            EXPECT_EQ(dialog.Buttons.first()->x(), 377 - 74 + 1);
            QTest::keyClick(&dialog, Qt::Key_Return);
        },
        [this] { return m_dialogs.ShowMessageDlg(QStringLiteral("Done."), mtInformation, {}); });
    EXPECT_EQ(result, mrOk);
}

TEST_F(MessageDialogTest, AmpersandIsShownAsItself)
{
    whileShown(
        [&](TDlgForm &dialog) {
            EXPECT_EQ(dialog.MsgLabel->text(), "Rock & Roll");
            // With automatic detection a message that looks like markup would be drawn as rich
            // text.
            EXPECT_EQ(dialog.MsgLabel->textFormat(), Qt::PlainText);
            // Measured with the "&" as a character: wider than the text without it.
            const QFontMetrics fm(TDlgForm::dialogFont());
            EXPECT_EQ(dialog.MsgLabel->width(),
                fm.boundingRect(QRect(0, 0, 310, 1000), Qt::TextWordWrap, "Rock & Roll").width());
            dialog.accept();
        },
        [this] { return m_dialogs.ShowMessageDlg(QStringLiteral("Rock & Roll"), mtWarning, { mbOK }); });
}

TEST_F(MessageDialogTest, SuppressCheckBoxTurnsTheFlagOff)
{
    // The second pass shows that answering the dialog does not turn the flag off by itself.
    for (const bool tick : { true, false }) {
        SCOPED_TRACE(tick ? "ticked" : "left alone");
        // True lets the dialog appear and brings the check box with it; a flag that is off would
        // give mrNone at once.
        bool flag = true;
        const int result = whileShown(
            [&](TDlgForm &dialog) {
                EXPECT_FALSE(dialog.CB->isHidden());
                EXPECT_FALSE(dialog.CBLbl->isHidden());
                EXPECT_EQ(dialog.CBLbl->text(), "Suppress this dialog");
                EXPECT_EQ(dialog.CB->y(), dialog.height() - 24);
                EXPECT_EQ(dialog.CBLbl->pos(), QPoint(26, dialog.height() - 24));
                EXPECT_FALSE(dialog.CB->isChecked());
                if (tick)
                    QTest::mouseClick(dialog.CBLbl, Qt::LeftButton); // the caption toggles the box
                QTest::mouseClick(button(dialog, "btnOK"), Qt::LeftButton);
            },
            [&] { return m_dialogs.ShowMessageDlg(QStringLiteral("Unknown disc."), mtWarning, { mbOK }, &flag); });
        EXPECT_EQ(result, mrOk);
        // Ticked, the flag ends as false, and the next call with it would show nothing.
        EXPECT_EQ(flag, !tick);
    }
}

TEST_F(MessageDialogTest, TitleAndIconByType)
{
    const struct
    {
        TMsgDlgType type;
        const char *title;
        bool icon;
    } cases[] = {
        { mtWarning, "Vadrel Studio Warning", true },
        { mtError, "Vadrel Studio Error", true },
        { mtInformation, "Vadrel Studio Information", true },
        { mtConfirmation, "Vadrel Studio Confirmation", true },
        { mtCustom, "Vadrel Studio ", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        whileShown(
            [&](TDlgForm &dialog) {
                EXPECT_EQ(dialog.windowTitle(), c.title);
                // Without an icon the text moves 21 pixels left, from 60 to 39.
                EXPECT_EQ(dialog.MsgLabel->x(), c.icon ? 60 : 39);
                EXPECT_EQ(!dialog.Ic->pixmap().isNull(), c.icon);
                // No flag is passed in this call, so there is nothing the box could turn off.
                EXPECT_TRUE(dialog.CB->isHidden());
                dialog.accept();
            },
            [&] { return m_dialogs.ShowMessageDlg(QStringLiteral("Text"), c.type, { mbOK }); });
    }
}

TEST_F(MessageDialogTest, AlertIsRedWithYellowTextAndAnswersIgnore)
{
    for (const char *choice : { "btnIgnore", "btnAbort" }) {
        bool sawAlertMode = false;
        // Called on the spot to give a constant. whileShown passes an int through, so the bool of
        // AlertDialog is kept in r and the 0 is ignored.
        const bool ignored = [&] {
            bool r = false;
            whileShown(
                [&](TDlgForm &dialog) {
                    // Read while the dialog is open, since the global is true only for that time;
                    // it is checked again after the answer.
                    sawAlertMode = AlertMode;
                    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(255, 0, 0));
                    EXPECT_EQ(dialog.MsgLabel->palette().color(QPalette::WindowText), QColor(255, 255, 0));
                    EXPECT_EQ(dialog.windowTitle(), "Vadrel Studio Warning");
                    ASSERT_EQ(dialog.Buttons.size(), 2);
                    QTest::mouseClick(button(dialog, choice), Qt::LeftButton);
                },
                [&] {
                    r = m_dialogs.AlertDialog(QStringLiteral("An error occurred. Continue?"));
                    return 0;
                });
            return r;
        }();
        EXPECT_TRUE(sawAlertMode);
        EXPECT_FALSE(AlertMode);
        // QByteArray compares the characters; two plain char pointers would be compared as
        // addresses.
        EXPECT_EQ(ignored, QByteArray(choice) == "btnIgnore");
    }
}

TEST_F(MessageDialogTest, HelpOpensTheTopicAndKeepsTheDialog)
{
    const int result = whileShown(
        [&](TDlgForm &dialog) {
            QTest::mouseClick(button(dialog, "btnHelp"), Qt::LeftButton);
            // Help is no answer: the dialog stays up, so the test still has to close it with
            // Escape.
            EXPECT_TRUE(dialog.isVisible());
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        [this] {
            return m_dialogs.ShowMessageDlg(QStringLiteral("Help?"), mtConfirmation, { mbYes, mbHelp }, nullptr, 777);
        });
    EXPECT_EQ(m_helpAsked, QList<int>({ 777 }));
    // mrCancel is returned although the set holds no Cancel button.
    EXPECT_EQ(result, mrCancel); // closed without a choice
}

} // namespace
