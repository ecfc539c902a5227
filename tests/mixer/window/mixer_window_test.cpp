// The mixer window: which lines get strips and how they look, reading the lines into the sliders,
// muting by the icon, following changes made elsewhere, the caption, the settings menu, the
// colours and the texture behind the sliders.
#include <QAction>
#include <QMenu>
#include <QTest>

#include "mixer/widgets/strip_widgets.h"
#include "mixer_window_rig.h"
#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/textures.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/image_helpers.h"

namespace {

// Drives the real mixer form over the fake mixer and compares its strips, sliders, pictures,
// caption and menus with what the lines and Settings call for. Tests add lines and set Settings
// before open(), then change the mixer from outside or click in the window and read the widgets
// straight away. Slider positions run against the volume, so a volume v shows as 65535 - v.
// Several tests end by checking that the mixer counted no writes, which proves that showing or
// following a line does not feed values back to it.
bool isEmptyStrip(const MixerWindow &w, int i)
{
    const TGlyphTrackBar *v = w.volumeSlider(i);
    // A strip without a line parks its volume slider at 1 in a range of 0 to 2, the middle, and
    // its balance at 0. Pixel (20, 8) lies in the area an icon would cover, so the button face
    // there means that no picture was drawn.
    return !v->isEnabled() && v->Min() == 0 && v->Max() == 2 && v->Position() == 1 && !w.balanceSlider(i)->isEnabled()
        && w.balanceSlider(i)->Position() == 0 && !w.namePanel(i)->isEnabled()
        && w.icon(i)->Picture().pixel(20, 8) == (SystemButtonFace() | 0xFF000000u);
}

// Puts "(*) " before checked entries, so one list comparison covers the texts, their order and the
// check marks.
QStringList captionsOf(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *a : menu->actions())
        captions << (a->isChecked() ? QStringLiteral("(*) ") : QString()) + a->text();
    return captions;
}

} // namespace

TEST_F(MixerWindow, StripsShowTheDestinationAndItsListedSources)
{
    addDestinations();
    const uint32_t music = addSource(0, MixerComponent::WaveOut, QStringLiteral("Music player"));
    // An unlisted source gets no strip, so the CD added next must take strip 2, not 3.
    addSource(0, MixerComponent::Unlisted, QStringLiteral("Monitor"));
    const uint32_t cd = addSource(0, MixerComponent::CompactDisc, QStringLiteral("Vadrel Studio CD"));
    const uint32_t phone = addSource(0, MixerComponent::Telephone, QStringLiteral("Softphone"));
    // Belongs to the recording destination and must stay out of sight until that one is chosen.
    addSource(1, MixerComponent::Microphone, QStringLiteral("Headset"));
    open();

    struct Expected
    {
        uint32_t line;
        int icon;
        const char *hint;
    };
    // The icon follows the kind of line, not the strip: the CD in strip 2 shows icon 3 and the
    // telephone in strip 3 shows icon 7.
    const Expected expected[] = { { playback, 0, "Playback" }, { music, 1, "Music player" },
        { cd, 3, "Vadrel Studio CD" }, { phone, 7, "Softphone" } };
    for (int i = 0; i < 4; ++i) {
        const Expected &e = expected[i];
        EXPECT_EQ(form->Strip(i).LineID, e.line) << "strip " << i;
        EXPECT_EQ(icon(i)->toolTip(), QString::fromLatin1(e.hint)) << "strip " << i;
        EXPECT_EQ(icon(i)->Picture(), expectedIcon(e.icon, false)) << "strip " << i;
        EXPECT_TRUE(volumeSlider(i)->isEnabled() && balanceSlider(i)->isEnabled() && namePanel(i)->isEnabled())
            << "strip " << i;
        EXPECT_EQ(volumeSlider(i)->Min(), 0);
        EXPECT_EQ(volumeSlider(i)->Max(), 65535);
        // Whole-number division: a line step is 1310 and a page step 6553.
        EXPECT_EQ(volumeSlider(i)->LineSize(), 65535 / 50);
        EXPECT_EQ(volumeSlider(i)->PageSize(), 65535 / 10);
    }
    for (int i = 4; i < TMixerForm::kStripCount; ++i)
        EXPECT_TRUE(isEmptyStrip(*this, i)) << "strip " << i;

    // The recording destination, by its button.
    QTest::mouseClick(button("RecordButton"), Qt::LeftButton);
    EXPECT_EQ(Settings.MixerLine, 1);
    // Strip 1 now holds the headset with the microphone's icon, and strip 2, which held the CD,
    // must have been emptied.
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(5, false));
    EXPECT_TRUE(isEmptyStrip(*this, 2));
    EXPECT_EQ(mixer.writes(), 0) << "showing lines writes nothing back";
}

TEST_F(MixerWindow, PlacesOfTheControls)
{
    addDestinations();
    open();
    // Strips repeat every 63 pixels, and two of them far apart pin both the offset and the
    // spacing: name panel 7 starts at 63 * 7 + 5 = 446. The icon has the same place in both
    // because it is measured inside its name panel.
    for (int i : { 0, 7 }) {
        EXPECT_EQ(namePanel(i)->geometry(), QRect(63 * i + 5, 5, 53, 22)) << i;
        EXPECT_EQ(icon(i)->geometry(), QRect(2, 2, 49, 18)) << i;
        EXPECT_EQ(volumeSlider(i)->geometry(), QRect(63 * i + 13, 30, 36, 73)) << i;
        EXPECT_EQ(balanceSlider(i)->geometry(), QRect(63 * i + 8, 106, 47, 16)) << i;
        // The tag carries the strip's index.
        EXPECT_EQ(volumeSlider(i)->Tag(), i);
        EXPECT_EQ(balanceSlider(i)->Tag(), i);
    }
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("BtnPnl"))->geometry(), QRect(508, 61, 50, 37));
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("BtnPnl2"))->geometry(), QRect(508, 101, 50, 21));
    struct Button
    {
        const char *name;
        QPoint at;
        const char *hint;
        const char *glyph;
    };
    for (const Button &b : { Button { "VolumeButton", { 3, 3 }, "Volume Controls", "VOLUME" },
             Button { "RecordButton", { 3, 19 }, "Recording Controls", "RECORD" },
             Button { "SettingsButton", { 3, 3 }, "Mixer Settings", "DOWNARROW" } }) {
        // Stops here when the name finds nothing, since the next lines use the pointer.
        ASSERT_TRUE(button(b.name)) << b.name;
        EXPECT_EQ(button(b.name)->pos(), b.at) << b.name;
        EXPECT_EQ(button(b.name)->toolTip(), QString::fromLatin1(b.hint));
        EXPECT_EQ(button(b.name)->GlyphName(), QString::fromLatin1(b.glyph));
    }
    EXPECT_EQ(form->Number(), 4);
    EXPECT_EQ(form->HelpContext(), 14000);
    EXPECT_EQ(balanceSlider(0)->Min(), -1000000);
    EXPECT_EQ(balanceSlider(0)->Max(), 1000000);
    EXPECT_EQ(balanceSlider(0)->LineSize(), 40000);
    EXPECT_EQ(balanceSlider(0)->PageSize(), 250000);
}

TEST_F(MixerWindow, ADestinationWithManySourcesShowsTheFirstSeven)
{
    addDestinations();
    std::vector<uint32_t> streams;
    for (int k = 0; k < 9; ++k) {
        // Placed between Stream 1 and Stream 2, so a strip wrongly given to it would shift all the
        // later ones.
        if (k == 2)
            addSource(0, MixerComponent::Unlisted, QStringLiteral("Monitor")); // takes no strip
        streams.push_back(addSource(0, MixerComponent::WaveOut, QStringLiteral("Stream %1").arg(k)));
    }
    open();
    EXPECT_EQ(form->Strip(0).LineID, playback);
    // Strip 0 is the destination, hence i - 1: strip 7 shows Stream 6, while Streams 7 and 8 get
    // no strip.
    for (int i = 1; i < TMixerForm::kStripCount; ++i)
        EXPECT_EQ(form->Strip(i).LineID, streams[size_t(i - 1)]) << "strip " << i;
}

TEST_F(MixerWindow, AMonoLineHasNoBalance)
{
    addDestinations();
    addSource(0, MixerComponent::Microphone, QStringLiteral("Mono"), { 30000 }, false, 1);
    addSource(0, MixerComponent::LineIn, QStringLiteral("Surround"), { 30000 }, false, 6);
    open();
    EXPECT_TRUE(volumeSlider(1)->isEnabled());
    EXPECT_FALSE(balanceSlider(1)->isEnabled());
    EXPECT_EQ(form->Strip(1).Channels, 1);
    // 65535 - 30000 = 35535; a single channel still drives the volume slider.
    EXPECT_EQ(volumeSlider(1)->Position(), 35535);
    EXPECT_TRUE(balanceSlider(2)->isEnabled()) << "more than two channels show as two";
    EXPECT_EQ(form->Strip(2).Channels, 2);
}

TEST_F(MixerWindow, ALineWithoutVolumeKeepsItsSlidersDisabled)
{
    addDestinations();
    mixer.addLine(line(0, 0, MixerComponent::WaveOut, QStringLiteral("Muted only"), 2, false, true));
    open();
    EXPECT_TRUE(namePanel(1)->isEnabled());
    EXPECT_FALSE(volumeSlider(1)->isEnabled());
    EXPECT_FALSE(balanceSlider(1)->isEnabled());
    // A control of 0 means the line lacks it. The strip itself stays in use because the line can
    // still be muted.
    EXPECT_EQ(form->Strip(1).VolumeControl, 0u);
    EXPECT_NE(form->Strip(1).MuteControl, 0u);
}

// Changes made elsewhere move the strip; the window never writes them back.
TEST_F(MixerWindow, ChangesFromOutsideMoveTheStrip)
{
    addDestinations();
    const uint32_t music = addSource(0, MixerComponent::WaveOut, QStringLiteral("Music"));
    open();
    struct Case
    {
        const char *what;
        std::vector<uint32_t> volume;
        int position, balance;
    };
    // The cases run in this order on one line, and the third depends on the second. The louder
    // channel sets the position and the ratio sets the balance: { 40000, 20000 } gives 65535 -
    // 40000 = 25535 and, with the right at half, -500000. With both at 0 there is no ratio, so the
    // 500000 from the case before stays. 80000 is beyond full and is held at the top, position 0.
    const Case cases[] = {
        { "quieter right", { 40000, 20000 }, 25535, -500000 },
        { "quieter left", { 20000, 40000 }, 25535, 500000 },
        { "both silent keep the balance", { 0, 0 }, 65535, 500000 },
        { "louder than full at the top", { 80000, 80000 }, 0, 0 },
        { "equal", { 32768, 32768 }, 32767, 0 },
    };
    for (const Case &c : cases) {
        mixer.setVolumeFromOutside(music, c.volume);
        EXPECT_EQ(volumeSlider(1)->Position(), c.position) << c.what;
        EXPECT_EQ(balanceSlider(1)->Position(), c.balance) << c.what;
    }
    mixer.setVolumeFromOutside(playback, { 10000, 10000 });
    EXPECT_EQ(volumeSlider(0)->Position(), 55535) << "the destination's strip";
    EXPECT_EQ(volumeSlider(1)->Position(), 32767) << "the other strip stays";

    mixer.setMuteFromOutside(music, true);
    EXPECT_TRUE(form->Strip(1).Muted);
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(1, true)) << "a muted line shows its icon unlit";
    mixer.setMuteFromOutside(music, false);
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(1, false));
    // Changes from outside are not counted as writes, so any count here would be the window
    // echoing what it had just read.
    EXPECT_EQ(mixer.writes(), 0);
}

TEST_F(MixerWindow, ClickingTheIconMutesALineThatHasAMute)
{
    addDestinations();
    const uint32_t music = addSource(0, MixerComponent::WaveOut, QStringLiteral("Music"));
    const uint32_t beeper
        = addSource(0, MixerComponent::PcSpeaker, QStringLiteral("Beeper"), { 40000, 40000 }, false, 2, false);
    // Strip 1 has a mute and strip 2 was added with hasMute false; the rest of the test contrasts
    // the two.
    open();
    EXPECT_EQ(icon(1)->cursor().shape(), Qt::BitmapCursor) << "the hand cursor";
    QTest::mouseClick(icon(1), Qt::LeftButton);
    EXPECT_EQ(mixer.readMute(music), std::optional<bool>(true));
    EXPECT_TRUE(form->Strip(1).Muted);
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(1, true));
    QTest::mouseClick(icon(1), Qt::LeftButton);
    EXPECT_EQ(mixer.readMute(music), std::optional<bool>(false));
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(1, false));
    // One write for each click. The count must stay at 2 through the clicks on the strips that
    // have nothing to mute.
    EXPECT_EQ(mixer.writes(), 2);

    EXPECT_EQ(icon(2)->cursor().shape(), Qt::ArrowCursor) << "no mute, no hand";
    QTest::mouseClick(icon(2), Qt::LeftButton);
    EXPECT_EQ(mixer.writes(), 2);
    EXPECT_EQ(icon(2)->Picture(), expectedIcon(6, false));
    EXPECT_EQ(mixer.readMute(beeper), std::nullopt);

    EXPECT_EQ(icon(5)->cursor().shape(), Qt::ArrowCursor) << "an empty strip";
    QTest::mouseClick(icon(5), Qt::LeftButton);
    EXPECT_EQ(mixer.writes(), 2);
}

TEST_F(MixerWindow, LinesComingAndGoingUpdateTheStrips)
{
    addDestinations();
    const uint32_t a = addSource(0, MixerComponent::WaveOut, QStringLiteral("A"), { 10000, 10000 });
    open();
    // Added while the window is open. The strips are read with no wait in between, so they must be
    // up to date by the time the mixer's call returns.
    const uint32_t b = addSource(0, MixerComponent::Synthesizer, QStringLiteral("B"), { 20000, 20000 });
    const uint32_t c = addSource(0, MixerComponent::LineIn, QStringLiteral("C"), { 30000, 30000 });
    EXPECT_EQ(form->Strip(2).LineID, b);
    EXPECT_EQ(form->Strip(3).LineID, c);
    EXPECT_EQ(volumeSlider(3)->Position(), 35535);
    // The lines behind the removed one move up: B goes from strip 2 to strip 1 and brings its
    // picture and position, 65535 - 20000 = 45535. C's old strip 3 must be cleared, not left with
    // stale values.
    mixer.removeLine(a);
    EXPECT_EQ(form->Strip(1).LineID, b);
    EXPECT_EQ(icon(1)->Picture(), expectedIcon(2, false));
    EXPECT_EQ(volumeSlider(1)->Position(), 45535);
    EXPECT_EQ(form->Strip(2).LineID, c);
    EXPECT_EQ(icon(2)->toolTip(), QStringLiteral("C"));
    EXPECT_TRUE(isEmptyStrip(*this, 3));
    EXPECT_EQ(mixer.writes(), 0);

    // The server goes away and comes back.
    mixer.setConnected(false);
    // Starts at 0, because the destination's strip empties as well.
    for (int i = 0; i < TMixerForm::kStripCount; ++i)
        EXPECT_TRUE(isEmptyStrip(*this, i)) << "strip " << i;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer"));
    mixer.setConnected(true);
    // The form opens the device again by itself, and the line keeps its ID, with B still first as
    // A was removed before.
    EXPECT_EQ(form->Strip(1).LineID, b);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer [Fake sound server] - Playback"));
}

TEST_F(MixerWindow, CaptionNamesTheDeviceAndTheDestination)
{
    addDestinations();
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer [Fake sound server] - Playback"));
    QTest::mouseClick(button("RecordButton"), Qt::LeftButton);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer [Fake sound server] - Recording"));
    QTest::mouseClick(button("VolumeButton"), Qt::LeftButton);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer [Fake sound server] - Playback"));
    EXPECT_EQ(Settings.MixerLine, 0);
    // Called directly, without really docking the window; the strips must still hold their lines.
    form->DockChanged();
    EXPECT_EQ(form->Strip(0).LineID, playback) << "docking keeps the strips";
}

TEST_F(MixerWindow, NoDeviceLeavesTheWindowEmpty)
{
    addDestinations();
    Settings.MixerDevice = 1; // not there
    open();
    EXPECT_FALSE(form->MixerOpen());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer"));
    for (int i = 0; i < TMixerForm::kStripCount; ++i)
        EXPECT_TRUE(isEmptyStrip(*this, i)) << "strip " << i;

    Settings.MixerDevice = 0;
    Settings.MixerLine = 7; // a destination the device does not have
    // Settings are changed first because the constructor reads them: the mixer is open here though
    // the form was never shown. The device opens but destination 7 does not exist, so the caption
    // names neither. The new form is built before the old one is destroyed, so for a moment both
    // are attached to the mixer.
    form = std::make_unique<TMixerForm>(mixer);
    EXPECT_TRUE(form->MixerOpen());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer"));
    EXPECT_TRUE(isEmptyStrip(*this, 0));
}

TEST_F(MixerWindow, SettingsMenuListsDevicesAndDestinationsAfresh)
{
    addDestinations();
    // Set before open(), so the window starts on Recording and choosing Playback later is a real
    // change.
    Settings.MixerLine = 1;
    open();
    auto *menu = form->findChild<QMenu *>(QStringLiteral("SettingsPM"));
    auto *devices = form->findChild<QMenu *>(QStringLiteral("miSelectMixer"));
    auto *lines = form->findChild<QMenu *>(QStringLiteral("miSelectLine"));
    ASSERT_TRUE(menu && devices && lines);
    // The click returns while the menu is still up, so the test can inspect and trigger its
    // entries. Each use is paired with a hide() before the next one.
    auto popUp = [&] {
        QTest::mouseClick(button("SettingsButton"), Qt::LeftButton);
        EXPECT_TRUE(menu->isVisible());
    };
    popUp();
    // The menu opens at row 19 of the 21 pixel high button panel, at its left edge.
    EXPECT_EQ(menu->pos(), form->findChild<QWidget *>(QStringLiteral("BtnPnl2"))->mapToGlobal(QPoint(0, 19)));
    EXPECT_EQ(captionsOf(devices), QStringList { QStringLiteral("(*) Fake sound server") });
    EXPECT_EQ(captionsOf(lines), (QStringList { QStringLiteral("Playback"), QStringLiteral("(*) Recording") }));
    EXPECT_TRUE(devices->menuAction()->isEnabled() && lines->menuAction()->isEnabled());
    // Triggering the entry must do all that the Volume button does: store the choice and show that
    // destination.
    lines->actions().at(0)->trigger();
    EXPECT_EQ(Settings.MixerLine, 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Mixer [Fake sound server] - Playback"));
    menu->hide();

    // Without a device: no destinations, the line menu is disabled.
    mixer.setConnected(false);
    // The lists are filled anew on each opening; entries left from the first time would show up
    // here.
    popUp();
    EXPECT_TRUE(devices->actions().isEmpty());
    EXPECT_FALSE(devices->menuAction()->isEnabled());
    EXPECT_TRUE(lines->actions().isEmpty());
    EXPECT_FALSE(lines->menuAction()->isEnabled());
    menu->hide();

    // Choosing a device opens it on its first destination.
    mixer.setConnected(true);
    // No device has index 3, so closing and opening again leaves the form without one, and the
    // list below shows the server unchecked.
    Settings.MixerDevice = 3;
    form->CloseMixer();
    form->OpenMixer();
    // Set to 1 so that the 0 expected below can come only from choosing the device, which also
    // resets the destination.
    Settings.MixerLine = 1;
    popUp();
    EXPECT_EQ(captionsOf(devices), QStringList { QStringLiteral("Fake sound server") });
    devices->actions().at(0)->trigger();
    EXPECT_EQ(Settings.MixerDevice, 0);
    EXPECT_EQ(Settings.MixerLine, 0);
    EXPECT_EQ(form->Strip(0).LineID, playback);
    menu->hide();
}

TEST_F(MixerWindow, GroovesShowWhetherASliderIsInUse)
{
    addDestinations();
    addSource(0, MixerComponent::Microphone, QStringLiteral("Mono"), { 30000 }, false, 1);
    open();
    const QRgb display = ColorToRgb(Settings.DisplayBackgroundColor);
    // Made opaque so that it compares equal to pixels read from a picture.
    const QRgb face = SystemButtonFace() | 0xFF000000u;
    // A usable slider's groove is filled with the display colour and an unused one with the button
    // face. The mono line shows both at once: its volume is in use, its balance is not.
    EXPECT_EQ(PixelColor(volumeSlider(1)->Track(), 17, 30), display);
    EXPECT_EQ(PixelColor(volumeSlider(1)->Track(), 18, 66), display);
    EXPECT_EQ(PixelColor(balanceSlider(1)->Track(), 6, 7), face) << "the mono line's balance";
    EXPECT_EQ(PixelColor(balanceSlider(1)->Track(), 40, 8), face);
    EXPECT_EQ(PixelColor(volumeSlider(5)->Track(), 17, 6), face) << "an empty strip";
    EXPECT_EQ(PixelColor(balanceSlider(0)->Track(), 23, 8), display);

    // A new colour scheme reaches the grooves, the name panels and the icons.
    ApplyColorScheme(1);
    // The form takes over a changed scheme when UpdateColors() is called.
    form->UpdateColors();
    // Read again, since display still holds the old scheme's colour.
    const QRgb ruby = ColorToRgb(Settings.DisplayBackgroundColor);
    EXPECT_EQ(PixelColor(volumeSlider(1)->Track(), 17, 30), ruby);
    EXPECT_EQ(PixelColor(balanceSlider(1)->Track(), 6, 7), face);
    EXPECT_EQ(namePanel(0)->fillColor(), QColor::fromRgb(ruby));
    EXPECT_EQ(icon(0)->Picture(), expectedIcon(0, false));
    EXPECT_EQ(icon(6)->Picture().pixel(20, 8), face) << "an empty strip stays in the button face";
}

TEST_F(MixerWindow, TheTextureContinuesBehindTheSliders)
{
    addDestinations();
    Settings.Texture = "*DEFAULT";
    // Loaded before open(), so the form has the tile from its first painting; the test stops if it
    // cannot be loaded, as the size of an empty image would make the remainders below divide by
    // zero.
    ASSERT_EQ(
        LoadTexture(TextureBitmap(), QStringLiteral("*DEFAULT"), false, SystemButtonFace()), TTextureLoad::Loaded);
    open();
    const QImage &tile = TextureBitmap();
    for (TGlyphTrackBar *slider : { volumeSlider(3), balanceSlider(6) }) {
        // The pictures' silver is the transparent key: the form's tile shows through there.
        const QPoint at = slider->pos();
        // The tile is counted from the form's corner, not the slider's, so that no seam shows.
        // Volume slider 3 sits at x = 63 * 3 + 13 = 202, and with a tile 64 wide its first column
        // would show tile column 202 % 64 = 10.
        EXPECT_EQ(PixelColor(slider->Buffer(), 0, 0), PixelColor(tile, at.x() % tile.width(), at.y() % tile.height()))
            << slider->objectName().toStdString();
        EXPECT_EQ(PixelColor(slider->Buffer(), 2, 1),
            PixelColor(tile, (at.x() + 2) % tile.width(), (at.y() + 1) % tile.height()));
    }
    Settings.Texture = "";
    form->UpdateColors();
    EXPECT_EQ(PixelColor(volumeSlider(3)->Buffer(), 0, 0), volumeSlider(3)->palette().color(QPalette::Window).rgb())
        << "without a texture the slider fills itself";
    // The bitmap is shared by the whole program and TearDown() restores only Settings, so it is
    // emptied here for the tests that follow.
    TextureBitmap() = QImage();
}
