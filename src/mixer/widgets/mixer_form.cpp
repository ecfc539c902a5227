// The mixer window: building its controls, its colours and its docking.
#include "mixer/widgets/mixer_form.h"

#include <QMenu>
#include <QPainter>

#include "mixer/widgets/strip_picture.h"
#include "mixer/widgets/strip_values.h"
#include "mixer/widgets/strip_widgets.h"
#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "settings/textures.h"
#include "toolkit/artwork.h"
#include "toolkit/artwork_cursor.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/digit_drawing.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/image_helpers.h"

namespace {

// Strip i stands kStripPitch * i pixels to the right of strip 0.
constexpr int kStripPitch = 63;
// The grooves the window colours in its slider pictures (right and bottom edges left out).
const QRect kVolumeGroove(17, 6, 2, 61);
const QRect kBalanceGroove(6, 7, 35, 2);

// The scheme's colours go into the digit set as it is loaded, so a change of colours needs a new
// set.
QImage valueDigits()
{
    const TStripColors c = TStripColors::fromSettings();
    return LoadDigitSet(1, c.background, c.active, c.inactive);
}

} // namespace

TMixerForm::TMixerForm(Mixer &mixer, QWidget *parent)
    : TPrimForm(kNumber, parent)
    , m_mixer(mixer)
    , m_handCursor(ArtworkCursor(QStringLiteral("HANDCURSOR1"), Qt::PointingHandCursor))
{
    setObjectName(QStringLiteral("MixerForm"));
    SetHelpContext(kHelpContext);
    setFixedSize(kClientWidth, kClientHeight);
    m_icons = To24Bit(LoadArtwork(QStringLiteral("IL_MIXER")));
    m_digits = valueDigits();
    buildButtons();
    buildMenu();
    // The device is opened before LoadDestination, because stripLines returns nothing while m_open
    // is false.
    OpenMixer();
    buildStrips();
    // Forced, because the destination equals Settings.MixerLine and would otherwise count as
    // already shown. The strips must exist by now, since their sliders are used without a null
    // test.
    LoadDestination(Settings.MixerLine, true);
    connect(&m_mixer, &Mixer::controlChanged, this, &TMixerForm::lineControlChanged);
    connect(&m_mixer, &Mixer::linesChanged, this, &TMixerForm::reload);
    // Whether the connection came or went makes no difference here: reload opens the device as it
    // now stands, and without one the strips are emptied.
    connect(&m_mixer, &Mixer::connectionChanged, this, [this](bool) { reload(); });
    FinishCreation();
}

TMixerForm::~TMixerForm()
{
    CloseMixer();
}

void TMixerForm::buildButtons()
{
    m_btnPnl = new TBevelPanel(this, QStringLiteral("BtnPnl"), QRect(508, 61, 50, 37), Qt::black);
    m_btnPnl2 = new TBevelPanel(this, QStringLiteral("BtnPnl2"), QRect(508, 101, 50, 21), Qt::black);
    // The tag decides the action in buttonClicked, where 0 and 1 are also the destination numbers
    // passed to LoadDestination.
    auto click = [this](TGlyphButton *b) { buttonClicked(b->Tag()); };
    m_buttons[0]
        = CreateGlyphButton(3, 3, m_btnPnl, 0, QStringLiteral("Volume Controls"), click, QStringLiteral("VOLUME"));
    m_buttons[1]
        = CreateGlyphButton(3, 19, m_btnPnl, 1, QStringLiteral("Recording Controls"), click, QStringLiteral("RECORD"));
    m_buttons[2]
        = CreateGlyphButton(3, 3, m_btnPnl2, 2, QStringLiteral("Mixer Settings"), click, QStringLiteral("DOWNARROW"));
    m_buttons[0]->setObjectName(QStringLiteral("VolumeButton"));
    m_buttons[1]->setObjectName(QStringLiteral("RecordButton"));
    m_buttons[2]->setObjectName(QStringLiteral("SettingsButton"));
}

void TMixerForm::buildStrips()
{
    const QColor background = QColor::fromRgb(ColorToRgb(Settings.DisplayBackgroundColor));
    for (int i = 0; i < kStripCount; ++i) {
        TMixerStrip &s = m_strips[size_t(i)];
        // Strip 7 begins at 63 * 7 = 441 and its separator stands at 63 * 8 - 1 = 503, just left
        // of the button panels at 508.
        const int x = kStripPitch * i;
        s.NamePanel = new TBevelPanel(this, QStringLiteral("NamePnl%1").arg(i), QRect(x + 5, 5, 53, 22), background);
        s.IconPicture = new TStripIconView(s.NamePanel, QStringLiteral("IconImg%1").arg(i), i);
        s.IconPicture->setGeometry(2, 2, kStripPictureWidth, kStripPictureHeight);
        s.IconPicture->OnClick = [this](TStripIconView *view) { iconClicked(view->Tag()); };

        s.VolumeSlider
            = new TGlyphTrackBar(this, QStringLiteral("MIXERVOL_B"), QStringLiteral("MIXERVOL_T"), true, 6, 61, true);
        s.VolumeSlider->setObjectName(QStringLiteral("VolumeSlider%1").arg(i));
        s.VolumeSlider->move(x + 13, 30);
        s.BalanceSlider
            = new TGlyphTrackBar(this, QStringLiteral("MIXERBAL_B"), QStringLiteral("MIXERBAL_T"), false, 6, 35, true);
        s.BalanceSlider->setObjectName(QStringLiteral("BalanceSlider%1").arg(i));
        s.BalanceSlider->move(x + 8, 106);
        // The range is symmetrical, so position 0 is the centre, where resetStrip puts an empty
        // strip.
        s.BalanceSlider->SetMin(-kBalanceMax);
        s.BalanceSlider->SetMax(kBalanceMax);
        s.BalanceSlider->SetLineSize(40000);
        s.BalanceSlider->SetPageSize(250000);
        s.BalanceSlider->OnBeforeChange = [](TGlyphTrackBar *slider, int &v) { v = SnapBalance(v, slider->Max()); };
        for (TGlyphTrackBar *slider : { s.VolumeSlider, s.BalanceSlider }) {
            // Both sliders of a strip carry its index, from which sliderChanged finds the strip;
            // which of the two moved is told by comparing pointers in showValue.
            slider->SetTag(i);
            slider->OnChange = [this](TGlyphTrackBar *moved, int) { sliderChanged(moved); };
            slider->OnDrawBackground = [this](TGlyphTrackBar *b, QPainter &canvas, int w, int h, bool &fill) {
                drawSliderBackground(b, canvas, w, h, fill);
            };
            slider->OnEnabledChange = [this](TGlyphTrackBar *b) { colorGroove(b); };
            // During a drag showValue draws numbers over the icon; drawing the icon again at the
            // end of the drag removes them.
            slider->OnDragStateChange = [this](TGlyphTrackBar *b, bool dragging) {
                if (!dragging)
                    drawIcon(b->Tag());
            };
            colorGroove(slider);
        }
        new TStripSeparator(this, kStripPitch * (i + 1) - 1, 2, kClientHeight - 4);
        // Comes last in the strip's setup, because resetStrip uses both sliders, the name panel
        // and the icon view.
        resetStrip(i);
    }
}

void TMixerForm::buttonClicked(int tag)
{
    switch (tag) {
    case 0:
    case 1:
        LoadDestination(tag, false);
        break;
    case 2:
        // The panel is 21 pixels high, so the menu opens at its lower edge. Its entries are filled
        // in by rebuildMenu through aboutToShow, before it appears.
        m_settingsMenu->popup(m_btnPnl2->mapToGlobal(QPoint(0, 19)));
        break;
    default:
        break;
    }
}

// The sliders are children of the window, so their x and y are also the place in the texture from
// which the tiling has to continue.
void TMixerForm::drawSliderBackground(TGlyphTrackBar *slider, QPainter &canvas, int width, int height, bool &fill)
{
    // The window's texture continues behind the slider; without one the slider fills itself.
    if (HasTexture())
        TileTexture(canvas, slider->x(), slider->y(), width, height);
    else
        fill = true;
}

// Repaints the groove inside the slider's own track picture, so it must run again whenever the
// pictures are reloaded or the enabled state changes. A disabled slider gets the button face
// colour in its groove.
void TMixerForm::colorGroove(TGlyphTrackBar *slider)
{
    QImage track = slider->Track();
    if (track.isNull())
        return;
    const QRgb color = slider->isEnabled() ? ColorToRgb(Settings.DisplayBackgroundColor) : SystemButtonFace();
    {
        // The block ends the painter before the picture is handed to the slider; a QImage should
        // not be passed on while it is still being painted.
        QPainter p(&track);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(slider->Vertical() ? kVolumeGroove : kBalanceGroove, QColor::fromRgb(color));
    }
    slider->SetPictures(track, slider->Thumb());
}

// Redraws the whole picture from the strip's state, so whatever showValue left there is gone
// afterwards. An index outside the strips is ignored.
void TMixerForm::drawIcon(int i)
{
    if (i < 0 || i >= kStripCount)
        return;
    TMixerStrip &s = m_strips[size_t(i)];
    // A reference to the view's own picture: drawing changes it in place, and update() is then
    // needed to bring it to the screen.
    QImage &picture = s.IconPicture->Picture();
    if (s.LineID == 0)
        picture.fill(SystemButtonFace());
    else
        DrawStripIcon(picture, m_icons, s.Icon, s.Muted, TStripColors::fromSettings());
    s.IconPicture->update();
}

// Replaces the icon with the value of the slider being dragged. Volume is given as a percentage of
// the slider's range and has no side mark; for balance the sign of the position picks the mark, so
// -250000 gives -1 and the left mark, and 0 gives none. The index is not checked here, so the
// caller must pass a valid strip.
void TMixerForm::showValue(int i, const TGlyphTrackBar *slider)
{
    TMixerStrip &s = m_strips[size_t(i)];
    const TStripColors colors = TStripColors::fromSettings();
    const int position = slider->Position();
    if (slider == s.VolumeSlider)
        DrawStripValue(
            s.IconPicture->Picture(), m_digits, VolumePercent(position, slider->Min(), slider->Max()), 0, colors);
    else
        DrawStripValue(s.IconPicture->Picture(), m_digits, BalancePercent(position),
            position < 0 ? -1 : (position > 0 ? 1 : 0), colors);
    s.IconPicture->update();
}

void TMixerForm::DockChanged()
{
    // Reopened so that the device reaches the window as it is now; the strips stay.
    if (!m_open)
        return;
    CloseMixer();
    OpenMixer();
    // The destination equals Settings.MixerLine and nothing is forced, so LoadDestination returns
    // at its first test and leaves the sliders alone.
    LoadDestination(Settings.MixerLine, false);
}

void TMixerForm::UpdateColors()
{
    // Renewed before anything is redrawn, so that the next value shown in a drag has the new
    // colours.
    m_digits = valueDigits();
    const QColor background = QColor::fromRgb(ColorToRgb(Settings.DisplayBackgroundColor));
    for (int i = 0; i < kStripCount; ++i) {
        TMixerStrip &s = m_strips[size_t(i)];
        s.NamePanel->setFillColor(background);
        for (TGlyphTrackBar *slider : { s.VolumeSlider, s.BalanceSlider }) {
            // The pictures are reloaded first, because colorGroove paints into the track picture
            // and a later reload would lose the groove's colour.
            slider->ReloadPictures();
            colorGroove(slider);
        }
        // Also replaces a value shown by a drag in progress; the next move of that slider draws
        // the value again.
        drawIcon(i);
    }
    for (TGlyphButton *b : m_buttons)
        b->ReloadGlyph();
    TPrimForm::UpdateColors();
}
