// Commands of the main window from keys, buttons, menus and clicks on the display, with the disc
// of the rig in the drive.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "cddb/cddb_client.h"
#include "core/cd_operations.h"
#include "core/message_dlg.h"
#include "core/playback_state.h"
#include "main_window_rig.h"
#include "mainwindow/banner_menu.h"
#include "mainwindow/display_widgets.h"
#include "mainwindow/main_commands.h"
#include "mainwindow/title_fade.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"

namespace {

// Sends key, mouse and menu actions to a real main window and reads the outcome back through the
// rig: device mode, track and seconds, panel texts, button and lamp states, and the global
// Settings. Where a command would open a window or a message, a test puts a recording lambda into
// the form's hooks or the rig's presenter. Tests move the main tick on with tick() or run() and a
// running seek with SeekTick(). Keys go through press() and release(), or through send() where the
// order of modifiers, a scan code or a repeat matters.
class MainWindowCommands : public ::testing::Test
{
protected:
    // Track lengths in seconds. Later expectations are worked out from them, such as 5 % of the 40
    // s track 2 or the middle of the 30 s track 1.
    MainWindowRig rig { silentTracks({ 30, 40, 50, 60 }) };
    // Bound to the rig's form, so it must stay declared after the rig: members are initialised in
    // the order of their declaration.
    TVadrelMainForm &form = *rig.form;

    void SetUp() override { form.show(); }

    // QTest wraps the key in events of its modifiers: they go down before its press and come up
    // after its release. A test that needs another order uses send().
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyPress(&form, Qt::Key(key), mods); }
    void release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyRelease(&form, Qt::Key(key), mods); }
    // A key event as the platform sends it: with the key's scan code, or as a repeat of a held key.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scanCode = 0, bool repeat = false)
    {
        QKeyEvent e(type, key, mods, scanCode, 0, 0, QString(), repeat);
        // sendEvent calls the handler before it returns, so the effects can be checked on the next
        // line and the event can live on the stack.
        QApplication::sendEvent(&form, &e);
    }
    // Holding a key: its press, the repeats of the held key (a release and a press each, both
    // marked as repeats) with a main tick before each, its release.
    void hold(int key, int repeats)
    {
        send(QEvent::KeyPress, key, Qt::NoModifier);
        // A hold of n repeats makes n + 1 presses: hold(key, 2) runs a repeating command three
        // times.
        for (int i = 0; i < repeats; ++i) {
            rig.tick();
            send(QEvent::KeyRelease, key, Qt::NoModifier, 0, true);
            send(QEvent::KeyPress, key, Qt::NoModifier, 0, true);
        }
        send(QEvent::KeyRelease, key, Qt::NoModifier);
    }
    // Status messages take the place of the disc title in the same panel, so this reads either,
    // whichever is shown.
    QString title() const { return rig.panelText(TTitlePanel::DiscTitle); }
};

// Each letter key presses its button while down and runs its command once, on the key press.
TEST_F(MainWindowCommands, LetterKeysPressTheirButtonsAndRunOnce)
{
    struct Case
    {
        int key;
        int tag;
        std::function<bool(MainWindowRig &)> after;
    };
    // The order matters, as each case starts from the state the one before it left: play on track
    // 1, next to track 2, back to 1, pause, then stop at 0 s, then open the door.
    const Case cases[] = {
        { Qt::Key_P, NavigationPlay, [](MainWindowRig &r) { return r.mode() == int(CdMode::Playing); } },
        { Qt::Key_N, NavigationNext, [](MainWindowRig &r) { return r.track() == 2; } },
        { Qt::Key_V, NavigationPrevious, [](MainWindowRig &r) { return r.track() == 1; } },
        { Qt::Key_U, NavigationPause, [](MainWindowRig &r) { return r.mode() != int(CdMode::Playing); } },
        { Qt::Key_S, NavigationStop,
            [](MainWindowRig &r) { return r.seconds() == 0 && r.mode() == int(CdMode::Stopped); } },
        { Qt::Key_J, NavigationEjectClose, [](MainWindowRig &r) { return r.mode() == int(CdMode::Open); } },
    };
    for (const Case &c : cases) {
        press(c.key);
        EXPECT_TRUE(rig.navButton(c.tag)->Pressed()) << c.tag;
        EXPECT_TRUE(rig.navLampLit(c.tag)) << c.tag;
        // Checked while the key is still down, which shows that the command ran on the press and
        // did not wait for the release.
        EXPECT_TRUE(c.after(rig)) << c.tag;
        release(c.key);
        EXPECT_FALSE(rig.navButton(c.tag)->Pressed()) << c.tag;
        rig.tick();
    }
}

TEST_F(MainWindowCommands, TransportLampsFollowTheDevice)
{
    press(Qt::Key_P);
    release(Qt::Key_P);
    // The argument is in milliseconds, so the disc has played for about two seconds when the lamps
    // are read.
    rig.run(2000);
    EXPECT_EQ(rig.transportLamps(), tlPlay);
    EXPECT_TRUE(rig.navLampLit(NavigationPlay));
    EXPECT_FALSE(rig.navLampLit(NavigationStop));
    press(Qt::Key_U);
    release(Qt::Key_U);
    rig.tick();
    // The lamps are flags that combine: a pause adds its own and leaves the play lamp lit.
    EXPECT_EQ(rig.transportLamps(), tlPlay | tlPause);
    EXPECT_TRUE(rig.navLampLit(NavigationPause));
}

TEST_F(MainWindowCommands, HoldingFSeeksAheadAndReleasingSeeksThere)
{
    Settings.SeekDelta = 2;
    press(Qt::Key_F);
    EXPECT_TRUE(rig.navButton(NavigationForward)->Pressed());
    EXPECT_TRUE(rig.engine->SeekInProgress);
    // Each seek tick moves the shown time by SeekDelta: 5 ticks of 2 s from 0 give 10.
    for (int i = 0; i < 5; ++i)
        rig.engine->SeekTick();
    EXPECT_EQ(rig.engine->Display.Seconds, 10);
    // The main tick does not move the shown time while the key is held.
    rig.tick();
    EXPECT_EQ(rig.engine->Display.Seconds, 10);
    release(Qt::Key_F);
    EXPECT_FALSE(rig.navButton(NavigationForward)->Pressed());
    EXPECT_FALSE(rig.engine->SeekInProgress);
    // The release ends the seek at the time shown, so the position is now 10 s. One tick with B
    // then takes 2 s off and leaves 8.
    EXPECT_EQ(rig.seconds(), 10);
    // Holding B goes back the same way.
    press(Qt::Key_B);
    EXPECT_TRUE(rig.navButton(NavigationBackward)->Pressed());
    rig.engine->SeekTick();
    release(Qt::Key_B);
    EXPECT_EQ(rig.seconds(), 8);
}

TEST_F(MainWindowCommands, ForwardButtonHeldWithTheMouse)
{
    // The button starts and ends a seek just as the F key does. SeekDelta is not set here, so the
    // 2 s expected from one tick rest on the value in force when the test starts.
    QTest::mousePress(rig.navButton(NavigationForward), Qt::LeftButton);
    EXPECT_TRUE(rig.engine->SeekInProgress);
    rig.engine->SeekTick();
    QTest::mouseRelease(rig.navButton(NavigationForward), Qt::LeftButton);
    EXPECT_FALSE(rig.engine->SeekInProgress);
    EXPECT_EQ(rig.seconds(), 2);
}

TEST_F(MainWindowCommands, ShiftShowsTheForcedEjectAndShiftJEjectsAnOpenDoorAgain)
{
    press(Qt::Key_J);
    release(Qt::Key_J);
    ASSERT_EQ(rig.mode(), int(CdMode::Open));
    press(Qt::Key_Shift, Qt::ShiftModifier);
    // With the door already open, Shift going down is enough to light the eject lamp; it goes out
    // again when Shift comes up.
    EXPECT_TRUE(rig.navLampLit(NavigationEjectClose));
    press(Qt::Key_J, Qt::ShiftModifier);
    // Still open, since Shift+J ejects whatever the state of the door, while the plain J below
    // toggles it and so closes it.
    EXPECT_EQ(rig.mode(), int(CdMode::Open));
    release(Qt::Key_J, Qt::ShiftModifier);
    release(Qt::Key_Shift);
    EXPECT_FALSE(rig.navLampLit(NavigationEjectClose));
    // Without Shift the door closes.
    press(Qt::Key_J);
    release(Qt::Key_J);
    EXPECT_NE(rig.mode(), int(CdMode::Open));
}

TEST_F(MainWindowCommands, KeyUpWithCtrlRunsTheSystemMenuShortcut)
{
    QList<int> opened;
    int setups = 0;
    // Records the number asked for and returns null, so that no tool window is made.
    form.hooks.createToolWindow = [&](int number) -> TPrimForm * {
        opened << number;
        return nullptr;
    };
    form.hooks.showSetup = [&] { ++setups; };
    press(Qt::Key_T, Qt::ControlModifier);
    release(Qt::Key_T, Qt::ControlModifier);
    // Ctrl+T asks for tool window 2, once for the whole press and release.
    EXPECT_EQ(opened, QList<int> { 2 });
    // S alone stops; with Ctrl it is the setup window.
    press(Qt::Key_S);
    release(Qt::Key_S);
    EXPECT_EQ(setups, 0);
    press(Qt::Key_S, Qt::ControlModifier);
    release(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(setups, 1);
    // A plain key without a command does nothing.
    press(Qt::Key_T);
    release(Qt::Key_T);
    EXPECT_EQ(opened, QList<int> { 2 });
}

// A tool that types keys, or a fast typist, lets go of the modifiers before the key: the shortcut
// is the one the key made as it went down.
TEST_F(MainWindowCommands, ShortcutsRunWhenTheirModifiersComeUpBeforeTheKey)
{
    int setups = 0;
    form.hooks.showSetup = [&] { ++setups; };
    int queueChanges = 0;
    rig.queueChanged = [&] { ++queueChanges; };
    QStringList shown;
    // Answers each message with OK at once, so no dialog waits for a user, and keeps the text for
    // the check.
    rig.presenter = [&](const TMessageRequest &r) {
        shown << r.message;
        return TMessageAnswer { mrOk, false };
    };
    press(Qt::Key_P);
    release(Qt::Key_P);
    // Playback must be running first: the Ctrl+S and Ctrl+U cases check that it still is, which
    // shows that the plain S (stop) and U (pause) did not run as well.
    ASSERT_EQ(rig.mode(), int(CdMode::Playing));

    struct Case
    {
        const char *name;
        int downKey; // the key as it goes down with the modifiers
        int upKey; // the same key as it comes up without them
        Qt::KeyboardModifiers mods;
        // Zero where the key has the same code down and up. In the last case the code changes from
        // ! to 1, and the scan code 10 on both events marks them as one physical key.
        quint32 scanCode;
        // Called after the key has come up. The counters are shared by all the cases and are not
        // reset, so a shortcut that ran twice or in the wrong case shows up in a later check.
        std::function<bool()> ran;
    };
    const Case cases[] = {
        { "Ctrl+S opens the setup and does not stop", Qt::Key_S, Qt::Key_S, Qt::ControlModifier, 0,
            [&] { return setups == 1 && rig.mode() == int(CdMode::Playing); } },
        { "Ctrl+U starts a submission", Qt::Key_U, Qt::Key_U, Qt::ControlModifier, 0,
            [&] {
                return shown.size() == 1 && shown[0].contains(QStringLiteral("\"Category\" field"))
                    && rig.mode() == int(CdMode::Playing);
            } },
        { "Ctrl+Shift+L queues a download", Qt::Key_L, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, 0,
            [&] { return queueChanges == 1; } },
        { "Ctrl+Shift+1 goes down as ! and comes up as 1", Qt::Key_Exclam, Qt::Key_1,
            Qt::ControlModifier | Qt::ShiftModifier, 10, [&] { return Settings.ShuffleMode; } },
    };
    for (const Case &c : cases) {
        if (c.mods & Qt::ControlModifier)
            send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37);
        if (c.mods & Qt::ShiftModifier)
            send(QEvent::KeyPress, Qt::Key_Shift, c.mods, 50);
        send(QEvent::KeyPress, c.downKey, c.mods, c.scanCode);
        // Both modifiers come up before the key, and each release carries what is still held: for
        // Ctrl+Shift+L that is Shift, then nothing. The key's own release thus has no modifiers
        // left, and the shortcut has to come from its press.
        send(QEvent::KeyRelease, Qt::Key_Control, c.mods & ~Qt::ControlModifier, 37);
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50);
        send(QEvent::KeyRelease, c.upKey, Qt::NoModifier, c.scanCode);
        EXPECT_TRUE(c.ran()) << c.name;
    }
    EXPECT_EQ(setups, 1);

    // A letter that went down alone is its transport key, whatever is held when it comes up.
    send(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    send(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(rig.mode(), int(CdMode::Stopped));
    EXPECT_FALSE(rig.navButton(NavigationStop)->Pressed());
    // Still 1 from the first case: the release of S carried Ctrl, but S went down without it and
    // so must not open the setup.
    EXPECT_EQ(setups, 1);
}

// Holding a letter key repeats its command with every repeated key press; its button stays down
// until the key comes up. B and F seek once for as long as they are held.
TEST_F(MainWindowCommands, HeldKeysRepeatTheirCommands)
{
    form.hooks.createToolWindow = [](int) -> TPrimForm * { return nullptr; };
    // Starts on track 1, so the press and its two repeats lead to 2, 3 and 4.
    hold(Qt::Key_N, 2);
    EXPECT_EQ(rig.track(), 4) << "Next, then two repeats";
    EXPECT_FALSE(rig.navButton(NavigationNext)->Pressed());

    rig.tick();
    send(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier);
    rig.tick();
    send(QEvent::KeyRelease, Qt::Key_V, Qt::NoModifier, 0, true);
    send(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, 0, true);
    EXPECT_TRUE(rig.navButton(NavigationPrevious)->Pressed()) << "the button stays down between the repeats";
    send(QEvent::KeyRelease, Qt::Key_V, Qt::NoModifier);
    EXPECT_FALSE(rig.navButton(NavigationPrevious)->Pressed());
    // From track 4 the press leads to 3 and the repeat to 2.
    EXPECT_EQ(rig.track(), 2) << "Previous, then one repeat";

    bool muted = false;
    int mutes = 0;
    // The two hooks act as a small mute device: one reports the state, the other stores it and
    // counts the changes.
    form.hooks.cdMuted = [&] { return std::optional<bool>(muted); };
    form.hooks.setCDMuted = [&](bool on) {
        muted = on;
        ++mutes;
        return true;
    };
    hold(Qt::Key_M, 2);
    // Three presses switch the mute on, off and on. The final state alone would be the same after
    // a single press, so the count is what proves that the repeats ran.
    EXPECT_EQ(mutes, 3);
    EXPECT_TRUE(muted);

    Settings.SeekDelta = 2;
    send(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier);
    rig.engine->SeekTick();
    send(QEvent::KeyRelease, Qt::Key_F, Qt::NoModifier, 0, true);
    EXPECT_TRUE(rig.engine->SeekInProgress) << "a repeat's release does not end the seek";
    send(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, 0, true);
    rig.engine->SeekTick();
    EXPECT_TRUE(rig.navButton(NavigationForward)->Pressed());
    send(QEvent::KeyRelease, Qt::Key_F, Qt::NoModifier);
    EXPECT_FALSE(rig.engine->SeekInProgress);
    EXPECT_EQ(rig.seconds(), 4) << "two seek ticks of 2 s from the start of track 2";
}

TEST_F(MainWindowCommands, ShortcutsOfModesAndTimeDisplay)
{
    // Ctrl+Shift+1 arrives as Ctrl+Shift+! on the number row.
    press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    release(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Settings.ShuffleMode);
    EXPECT_EQ(title(), QStringLiteral("Shuffle mode is ON"));
    // Qt reports Shift+Tab as Key_Backtab, so that is the code to send.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    release(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Settings.TimeDisplayMode, 1);
}

TEST_F(MainWindowCommands, HiddenItemsHaveNoShortcutsInTrayMode)
{
    QList<int> opened;
    form.hooks.createToolWindow = [&](int number) -> TPrimForm * {
        opened << number;
        return nullptr;
    };
    // Adds the tray flag to the flags in force, since SetViewMode takes the complete set and not a
    // change to it.
    form.SetViewMode(Settings.ViewFlags | vfTray, true);
    press(Qt::Key_D, Qt::ControlModifier);
    release(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(opened.isEmpty());
    form.SetViewMode(Settings.ViewFlags & ~vfTray, true);
    // Sent without a press of its own, this release still runs Ctrl+D: the shortcut is then taken
    // from the modifiers the release carries.
    release(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(opened, QList<int> { 1 });
}

TEST_F(MainWindowCommands, TestExceptionOnCtrlAltShiftF12)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    try {
        // The handler runs inside this call, so what it throws arrives in the catch below. If
        // nothing is thrown, FAIL ends the test.
        QApplication::sendEvent(&form, &key);
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Test exception");
    }
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    EXPECT_NO_THROW(QApplication::sendEvent(&form, &plain));
}

TEST_F(MainWindowCommands, ArrowsSeekFivePercentOfTheTrack)
{
    rig.engine->Play();
    rig.run(1000);
    rig.engine->cd().SeekToTrack(2); // 40 s: 5 % is 2 s
    rig.tick();
    press(Qt::Key_Right);
    release(Qt::Key_Right);
    EXPECT_EQ(rig.track(), 2);
    EXPECT_EQ(rig.seconds(), 2);
    press(Qt::Key_Left);
    // Right went from 0 to 2 s; Left takes the same 2 s off again and ends at the start of the
    // track, still on the press.
    EXPECT_EQ(rig.seconds(), 0);
}

TEST_F(MainWindowCommands, TwoStatusMessagesWithinTwoSecondsRestoreTheTitleOnce)
{
    ASSERT_EQ(title(), QStringLiteral("Test Disc"));
    rig.engine->ShowStatus(QStringLiteral("First"));
    rig.tick();
    rig.tick();
    rig.engine->ShowStatus(QStringLiteral("Second"));
    // The second message starts the wait anew: it stays through three ticks, and the fourth starts
    // the fade. If the two ticks spent on the first message still counted, the title would come
    // back too early.
    for (int i = 0; i < 3; ++i) {
        rig.tick();
        EXPECT_EQ(title(), QStringLiteral("Second"));
    }
    rig.tick();
    EXPECT_TRUE(rig.child<TTitleFade>()->running());
    // The fade has begun but the old text is still there, because the new one is set only once the
    // text has faded out.
    EXPECT_EQ(title(), QStringLiteral("Second"));
    // The fade runs on real time and not on the rig's ticks, so the test lets the event loop run
    // until it is over, for 2 s at most.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.child<TTitleFade>()->running(), 2000);
    EXPECT_EQ(title(), QStringLiteral("Test Disc"));
    EXPECT_EQ(rig.panel(TTitlePanel::DiscTitle)->textColor(), QColor::fromRgb(rgbOfColor(Settings.ActiveElementColor)));
}

TEST_F(MainWindowCommands, AmpersandsInTrackNamesAreShownAsThey)
{
    // Tracks() counts from 0, so this is the name of track 1.
    rig.disc.Tracks(0).Name = QStringLiteral("Rock & Roll");
    rig.engine->ShowTrackName();
    EXPECT_EQ(rig.panelText(TTitlePanel::TrackTitle), QStringLiteral("Rock & Roll"));
    QMenu *tracks = rig.child<QMenu>(QStringLiteral("TracksPM"));
    tracks->popup(form.mapToGlobal(QPoint(0, 0))); // filled as it opens
    tracks->hide();
    const QList<QAction *> items = tracks->actions();
    ASSERT_EQ(items.size(), 4);
    // In a menu text Qt takes a single & as the mark of a shortcut letter and does not show it, so
    // the name is doubled there, while the panel above shows it as it is.
    EXPECT_EQ(items[0]->text(), QStringLiteral("  1.  Rock && Roll"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("  2.  Track 2"));
    // Track 1 is current, and its item is both checked and the menu's default.
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(tracks->defaultAction(), items[0]);
    // Choosing a track plays it.
    items[2]->trigger();
    EXPECT_EQ(rig.track(), 3);
    EXPECT_EQ(rig.mode(), int(CdMode::Playing));
}

TEST_F(MainWindowCommands, RefilledMenusKeepOneRadioGroupOfTheirCurrentItems)
{
    // Every opening of the Tracks menu fills it anew, and the drive menu is rebuilt when the
    // drives change: a group made at each fill would stay behind, one more each time.
    QMenu *tracks = rig.child<QMenu>(QStringLiteral("TracksPM"));
    for (int i = 0; i < 3; ++i) {
        tracks->popup(form.mapToGlobal(QPoint(0, 0)));
        tracks->hide();
        form.BuildDriveMenu();
    }
    for (QMenu *menu : { tracks, rig.child<QMenu>(QStringLiteral("DrivePM")) }) {
        SCOPED_TRACE(menu->objectName().toStdString());
        const QList<QActionGroup *> groups = menu->findChildren<QActionGroup *>();
        ASSERT_EQ(groups.size(), 1);
        // The group holds just the items now in the menu, in the same order, so those of earlier
        // fills have left it.
        EXPECT_EQ(groups[0]->actions(), menu->actions());
    }
    const QList<QAction *> items = tracks->actions();
    ASSERT_EQ(items.size(), 4);
    // The group is exclusive, so checking track 2 must uncheck track 1.
    items[1]->setChecked(true);
    EXPECT_FALSE(items[0]->isChecked());
}

TEST_F(MainWindowCommands, TitleWiderThanItsPanelIsLeftAlignedWithTheWholeTitleInTheHint)
{
    const QString wide = QStringLiteral("A disc title far too long to stand in the panel at all");
    rig.engine->SetPanelText(TTitlePanel::DiscTitle, wide);
    EXPECT_EQ(rig.panel(TTitlePanel::DiscTitle)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(rig.panel(TTitlePanel::DiscTitle)->toolTip(), QStringLiteral("CD Title : \"") + wide + QLatin1Char('"'));
    // A text that fits has to undo both changes, or the hint would go on showing the title before
    // it.
    rig.engine->SetPanelText(TTitlePanel::DiscTitle, QStringLiteral("Short"));
    EXPECT_EQ(rig.panel(TTitlePanel::DiscTitle)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(rig.panel(TTitlePanel::DiscTitle)->toolTip(), QStringLiteral("CD Title"));
}

TEST_F(MainWindowCommands, DisplayClicks)
{
    QTest::mouseClick(rig.child(QStringLiteral("pbTime")), Qt::LeftButton);
    EXPECT_EQ(Settings.TimeDisplayMode, 1);
    EXPECT_EQ(title(), QStringLiteral("Track remaining time"));

    QTest::mouseClick(rig.child(QStringLiteral("RepeatImg")), Qt::LeftButton);
    EXPECT_EQ(Settings.RepeatMode, 2);
    EXPECT_EQ(title(), QStringLiteral("Repeat 1 mode ON"));

    // The gauge maps x / (width - 1) onto the current track: 30 s at x 85 of 0..85 is its end.
    QWidget *gauge = rig.child(QStringLiteral("pbGauge"));
    // The width is 86, so the click is at x 43: 43 / 85 of 30 s is 15.2, shown as 15.
    QTest::mouseClick(gauge, Qt::LeftButton, {}, QPoint(gauge->width() / 2, 5));
    EXPECT_EQ(rig.seconds(), 15);
    QTest::mouseClick(gauge, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Settings.GaugeShowsDisc);

    QTest::mouseClick(rig.child(QStringLiteral("LeftSP")), Qt::LeftButton);
    EXPECT_EQ(title(), QStringLiteral("Left channel mute is ON"));
    QTest::mouseClick(rig.child(QStringLiteral("LeftSP")), Qt::LeftButton);
    EXPECT_EQ(title(), QStringLiteral("Left channel mute is OFF"));

    int properties = 0;
    // Counts 1 for a call without the playlist page and 10 for one with it. A sum of 2 thus means
    // that the click and the double click each asked once for the properties without that page.
    form.hooks.showDiscProperties = [&](bool playlistPage) { properties += playlistPage ? 10 : 1; };
    QTest::mouseClick(rig.child(QStringLiteral("CDImg")), Qt::LeftButton);
    QTest::mouseDClick(rig.child(QStringLiteral("CDTitlePanel")), Qt::LeftButton);
    EXPECT_EQ(properties, 2);
}

TEST_F(MainWindowCommands, ViewChangesAreAnnouncedInOrder)
{
    form.SetViewMode(vfVolume | vfOnTop, true);
    // Two flags are set at once, and the message left in the title is that of the faders; the
    // window flag is checked on its own.
    EXPECT_EQ(title(), QStringLiteral("Volume Faders are ON"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.SetViewMode(vfVolume | vfOnTop | vfBrief, true);
    EXPECT_EQ(title(), QStringLiteral("Brief view mode"));
    // Leaves out vfOnTop and keeps the rest, so that just one change is there to announce.
    form.SetViewMode(vfVolume | vfBrief, true);
    EXPECT_EQ(title(), QStringLiteral("Always On Top is OFF"));
    // The mini view says nothing and names the artist and the track in the caption.
    rig.engine->RestoreTitle(false);
    form.SetViewMode(vfMini, true);
    // The disc title was put back before the switch, so any message of the mini view would have
    // replaced it here.
    EXPECT_EQ(title(), QStringLiteral("Test Disc"));
    EXPECT_EQ(rig.caption(), QStringLiteral("Test Artist - Track 1"));
    form.SetViewMode(0, true);
    EXPECT_EQ(title(), QStringLiteral("Full view mode"));
    EXPECT_EQ(rig.caption(), rig.engine->FullCaption);
}

TEST_F(MainWindowCommands, TrayModeAndBack)
{
    // The same place as the move below, so the window is expected back at 40, 50 when it leaves
    // the tray.
    Settings.FullWindowPos = { 40, 50 };
    form.move(40, 50);
    form.SetViewMode(vfTray, true);
    EXPECT_FALSE(form.isVisible());
    // Item 0 is visible and the default while the window is in the tray; once it is back, the item
    // is hidden and item 16 is the default.
    EXPECT_TRUE(rig.systemMenuItem(0)->isVisible());
    EXPECT_FALSE(rig.systemMenuItem(2)->isVisible());
    EXPECT_EQ(rig.child<QMenu>(QStringLiteral("SystemPM"))->defaultAction(), rig.systemMenuItem(0));
    // Bringing the window forward also clears the tray flag in Settings, so the mode and the
    // visible window agree again.
    form.RemoteCommand(RemoteCommandBringForward, 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Settings.ViewFlags & vfTray, 0);
    EXPECT_EQ(form.pos(), QPoint(40, 50));
    EXPECT_FALSE(rig.systemMenuItem(0)->isVisible());
    EXPECT_EQ(rig.child<QMenu>(QStringLiteral("SystemPM"))->defaultAction(), rig.systemMenuItem(16));
}

TEST_F(MainWindowCommands, CDDBSubmissionRefusesADiscWithoutCategory)
{
    QStringList shown;
    rig.presenter = [&](const TMessageRequest &r) {
        shown << r.message;
        return TMessageAnswer { mrOk, false };
    };
    press(Qt::Key_U, Qt::ControlModifier);
    release(Qt::Key_U, Qt::ControlModifier);
    // The lambda refers to the local list, while the rig lives on until the fixture is destroyed,
    // so it is taken out before the list ends.
    rig.presenter = {};
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown[0].startsWith(QStringLiteral("Couldn't complete your request because of the \"Category\" field")));
}

TEST_F(MainWindowCommands, EmptyDriveAfterEject)
{
    press(Qt::Key_J);
    release(Qt::Key_J);
    // The texts of the empty drive are read after a main tick, which follows the change of the
    // device.
    rig.tick();
    EXPECT_EQ(title(), QStringLiteral("There is no CD in the drive D:"));
    EXPECT_EQ(rig.panelText(TTitlePanel::TrackTitle), QStringLiteral("Insert an audio CD, please"));
    // The digital display shows what an empty drive shows: drawing that again changes no pixel.
    QWidget *display = rig.child(QStringLiteral("DigitalPanel"));
    const QImage shown = display->grab().toImage();
    form.redrawDisplay(TDisplayValues {}, false, false);
    EXPECT_EQ(display->grab().toImage(), shown);
    EXPECT_EQ(rig.child(QStringLiteral("CDImg"))->toolTip(), QStringLiteral("CD drive D: empty"));
    EXPECT_EQ(rig.transportLamps(), tlNone);
}

} // namespace
