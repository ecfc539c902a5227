// The mixer window's test rig.
#include "mixer_window_rig.h"

#include <QTest>

#include "mixer/widgets/strip_picture.h"
#include "mixer/widgets/strip_widgets.h"
#include "settings/color_schemes.h"
#include "settings/textures.h"
#include "toolkit/artwork.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"

// Gives each window test a known start and hands back the global Settings afterwards. A test first
// adds lines to the fake mixer and adjusts Settings, then calls open(), which builds and shows the
// form over that mixer. The accessors look widgets up by object name inside the form, so they may
// be called only once it exists.
void MixerWindow::SetUp()
{
    // Saved before anything else, since the lines below overwrite parts of it.
    saved = Settings;
    ApplyColorScheme(0);
    Settings.Texture = "";
    Settings.ColorMapping = false;
    Settings.MixerDevice = 0;
    Settings.MixerLine = 0;
    Settings.Animation = false;
    Settings.Transition = false;
    for (auto &place : Settings.ToolWindows)
        place = TToolWindowPlace {};
}

void MixerWindow::TearDown()
{
    // The form goes first, so that it is destroyed while the settings it ran with are still in
    // force.
    form.reset();
    Settings = saved;
}

MixerLine MixerWindow::line(int destination, int source, MixerComponent component, const QString &name, int channels,
    bool hasVolume, bool hasMute)
{
    MixerLine l;
    l.destination = destination;
    l.source = source;
    l.component = component;
    l.channels = channels;
    // Cut to eight characters: "Music player" becomes "Music pl".
    l.shortName = name.left(8);
    l.name = name;
    l.hasVolume = hasVolume;
    l.hasMute = hasMute;
    return l;
}

void MixerWindow::addDestinations()
{
    playback = mixer.addLine(line(0, -1, MixerComponent::Destination, QStringLiteral("Playback")));
    recording = mixer.addLine(line(1, -1, MixerComponent::Destination, QStringLiteral("Recording")));
}

uint32_t MixerWindow::addSource(int destination, MixerComponent component, const QString &name,
    std::vector<uint32_t> volume, bool muted, int channels, bool hasMute)
{
    return mixer.addLine(line(destination, 0, component, name, channels, true, hasMute), std::move(volume), muted);
}

void MixerWindow::open()
{
    form = std::make_unique<TMixerForm>(mixer);
    form->move(10, 10);
    form->show();
    // A failed wait ends only open() itself; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

TGlyphTrackBar *MixerWindow::volumeSlider(int strip) const
{
    // Strip 3 is looked up as "VolumeSlider3"; findChild gives null when no such child exists.
    return form->findChild<TGlyphTrackBar *>(QStringLiteral("VolumeSlider%1").arg(strip));
}

TGlyphTrackBar *MixerWindow::balanceSlider(int strip) const
{
    return form->findChild<TGlyphTrackBar *>(QStringLiteral("BalanceSlider%1").arg(strip));
}

TBevelPanel *MixerWindow::namePanel(int strip) const
{
    return form->findChild<TBevelPanel *>(QStringLiteral("NamePnl%1").arg(strip));
}

TStripIconView *MixerWindow::icon(int strip) const
{
    return form->findChild<TStripIconView *>(QStringLiteral("IconImg%1").arg(strip));
}

TGlyphButton *MixerWindow::button(const char *name) const
{
    return form->findChild<TGlyphButton *>(QString::fromLatin1(name));
}

std::vector<uint32_t> MixerWindow::volumeOf(uint32_t line) const
{
    std::vector<uint32_t> values;
    mixer.readVolume(line, values);
    return values;
}

QImage MixerWindow::expectedIcon(int index, bool muted)
{
    // Built pixel by pixel from the icon's template colours, not with the window's own drawing.
    const QImage list = LoadArtwork(QStringLiteral("IL_MIXER"));
    const QRgb background = ColorToRgb(Settings.DisplayBackgroundColor);
    const QRgb lit = ColorToRgb(muted ? Settings.InactiveElementColor : Settings.ActiveElementColor);
    QImage img(kStripPictureWidth, kStripPictureHeight, QImage::Format_RGB32);
    img.fill(background);
    // Icons lie side by side, 16 pixels wide, so index 3 is read from columns 48 to 63. Pure green
    // marks the pixels to light; alpha is forced to opaque first, or the comparison with qRgb
    // could miss. The icon lands at column 16, row 1 of the picture.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((list.pixel(index * 16 + x, y) | 0xFF000000u) == qRgb(0, 255, 0))
                img.setPixel(16 + x, 1 + y, lit);
    return img;
}
