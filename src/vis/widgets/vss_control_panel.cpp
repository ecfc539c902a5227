// The visualisation window's control panel: its options and sliders write the settings record at
// once, and its pages turn; and the window's colours.
#include "vis/widgets/vss_form.h"

#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <cmath>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/image_helpers.h"
#include "toolkit/picture_view.h"
#include "vis/capture_settings.h"
#include "vis/widgets/vss_widgets.h"

namespace {

// Indexed by the page number kept in Settings.VisPage, so the order must stay that of kPageNames
// and of the pages buildControlPanel adds to the stack.
const char *const kPageCaptions[TVSSForm::kPageCount]
    = { "Signal Options", "Transitions", "Performance", "DSP:Equalizer" };

// Key colours of the artwork: the recolouring below looks for the greens and puts scheme colours
// in their place, and the pure red is handed to the sliders as their transparent colour.
constexpr QRgb kBrightGreen = 0xFF00FF00;
constexpr QRgb kDarkGreen = 0xFF008000;
constexpr QRgb kPureRed = 0xFFFF0000;

// Sets the alpha byte to full, which gives the value the same form as the qRgb() constants it is
// used beside in the recolouring calls.
QRgb rgb(TColor32 c)
{
    return ColorToRgb(c) | 0xFF000000u;
}

// The sliders an option enables.
QList<int> slidersOfOption(int group)
{
    // The argument is an option group of kOptions, the results are slider tags of buildSliders.
    // The two numberings agree only from 10 up: group 3 drives tag -1, group 4 tag -2 and group 5
    // tag 1.
    switch (group) {
    case 3:
        return { -1 };
    case 4:
        return { -2 };
    case 5:
        return { 1 };
    case 10:
    case 11:
    case 12:
    case 20:
        return { group };
    case 13:
        return { 13, 14 };
    case 30: {
        QList<int> bands;
        // One slider per equaliser band, tagged from 30 up; sliderChanged subtracts the same 30 to
        // find the band.
        for (int i = 0; i < TEqualizer::kBands; ++i)
            bands << 30 + i;
        return bands;
    }
    // The radio groups 1, 2, 21 and 25 enable no slider.
    default:
        return {};
    }
}

// A stored frame rate outside 10..60 (or 0, which no sign could switch) is the default's.
int usableMaintainFps(int32_t stored)
{
    const int magnitude = stored == INT32_MIN ? 60 : std::abs(stored);
    // The sign survives the repair, as it tells whether the rate is maintained: 75 becomes 40, -5
    // becomes -40, -25 stays, and 0 counts as off and becomes -40.
    if (magnitude < 10 || magnitude > 60)
        return stored > 0 ? 40 : -40;
    return stored;
}

} // namespace

QColor TVSSForm::optionColor(bool on) const
{
    // An option that is off gets a mix of both scheme colours, not the plain inactive colour that
    // recolorSlider gives a disabled track.
    return QColor::fromRgb(on ? rgb(Settings.ActiveElementColor)
                              : rgb(BlendColors(Settings.InactiveElementColor, Settings.ActiveElementColor, 0.2)));
}

TGlyphTrackBar *TVSSForm::slider(int tag) const
{
    // A linear search by tag. An unknown tag gives null, which the callers test for; the page
    // selector is not in this list and so is never found here.
    for (TGlyphTrackBar *s : m_sliders)
        if (s->Tag() == tag)
            return s;
    return nullptr;
}

// Whether the option of `group` (and, for a radio button, of `value`) is on in the settings.
static bool optionInSettings(int group, int value)
{
    switch (group) {
    case 1:
        // Both sides are truth values: value 1 (Spectrum) is on when the mode is set, value 0
        // (Waveform) when it is not.
        return Settings.VisSpectrumMode == (value == 1);
    case 2:
        // A stored style above 2 lights the last button, so one of the three is lit whatever the
        // record holds.
        return std::min<int>(Settings.VisDrawStyle, 2) == value;
    case 3:
        return Settings.VisChannelEnabled[0];
    case 4:
        return Settings.VisChannelEnabled[1];
    case 5:
        return Settings.VisColorsCycling;
    case 10:
        return Settings.VisBlur;
    case 11:
        return Settings.VisFadeout;
    case 12:
        return Settings.VisRotation;
    case 13:
        return Settings.VisFeedback;
    case 20:
        return Settings.VisMaintainFPS > 0;
    case 21: {
        const int r = Settings.VisResolution;
        // Anything but 2 and 4 counts as full size: a stored 3 lights the button with value 1.
        return (r == 2 || r == 4 ? r : 1) == value;
    }
    case 25:
        return CaptureSettingsInUse(Settings).priority == value;
    case 30:
        return Settings.VisEqEnabled;
    default:
        return false;
    }
}

void TVSSForm::applyOptionStates()
{
    // Comes first, because the option's state is read from the sign and a later click negates the
    // number; a 0 would stay 0 and could not be switched on.
    Settings.VisMaintainFPS = usableMaintainFps(Settings.VisMaintainFPS);
    for (TVssOptionLabel *label : m_options)
        label->SetOn(optionInSettings(label->Group(), label->Value()));
    for (TVssOptionLabel *label : m_options) {
        label->SetTextColor(optionColor(label->On()));
        // Sliders are only enabled or disabled here, not repainted. The constructor calls
        // UpdateColors right after this, and that recolours every slider for its new state.
        if (!label->Radio())
            for (int tag : slidersOfOption(label->Group()))
                if (TGlyphTrackBar *s = slider(tag))
                    s->setEnabled(label->On());
    }
    // Must come last: in mono it disables the right channel's slider again, which the loop may
    // just have enabled.
    updateChannelLabels();
}

void TVSSForm::optionClicked(TVssOptionLabel *label)
{
    if (!label->isEnabled())
        return;
    const int group = label->Group();
    if (label->Radio()) {
        // A click on the lit button changes nothing, which also spares the effects' pictures from
        // being cleared for an unchanged resolution.
        if (label->On())
            return;
        switch (group) {
        case 1:
            Settings.VisSpectrumMode = label->Value() == 1;
            break;
        case 2:
            Settings.VisDrawStyle = uint8_t(label->Value());
            break;
        case 21:
            Settings.VisResolution = label->Value();
            // The transitions touch only the working area at the top left, so what was drawn at
            // another size could otherwise stay in the pictures.
            m_effects->ClearPictures();
            break;
        case 25:
            Settings.VisAudioPriority = uint8_t(label->Value());
            // Handed to the running capture at once, so a new priority needs no restart.
            m_capture->SetCapturePriority(label->Value());
            break;
        default:
            return;
        }
        for (TVssOptionLabel *other : m_options)
            if (other->Group() == group) {
                other->SetOn(other == label);
                other->SetTextColor(optionColor(other == label));
            }
        return;
    }
    setOption(group, !label->On());
}

// Stores a check box option, then brings its labels, sliders and scales into line. For group 20
// the stored sign is flipped rather than set from `on`, so `on` must be the opposite of the
// present state, as optionClicked passes it: 25 turns to -25 and back.
void TVSSForm::setOption(int group, bool on)
{
    switch (group) {
    case 3:
        Settings.VisChannelEnabled[0] = on;
        break;
    case 4:
        Settings.VisChannelEnabled[1] = on;
        break;
    case 5:
        Settings.VisColorsCycling = on;
        break;
    case 10:
        Settings.VisBlur = on;
        break;
    case 11:
        Settings.VisFadeout = on;
        break;
    case 12:
        Settings.VisRotation = on;
        break;
    case 13:
        Settings.VisFeedback = on;
        break;
    case 20:
        // The sign is the switch: the chosen rate stays.
        Settings.VisMaintainFPS = -Settings.VisMaintainFPS;
        break;
    case 30:
        Settings.VisEqEnabled = on;
        // The capture holds its own copy of the switch; setting both makes the equaliser follow
        // without a restart.
        m_capture->EqEnabled = on;
        drawStatusLights();
        break;
    default:
        return;
    }
    for (TVssOptionLabel *label : m_options)
        if (label->Group() == group) {
            label->SetOn(on);
            label->SetTextColor(optionColor(on));
        }
    for (int tag : slidersOfOption(group))
        if (TGlyphTrackBar *s = slider(tag)) {
            // Enabled before recoloured, since recolorSlider picks the track's colour by that
            // state.
            s->setEnabled(on);
            recolorSlider(s);
        }
    // Only the frame rate and the equaliser have scales drawn beside their sliders.
    if (group == 20 || group == 30)
        recolorScales();
    updateChannelLabels();
}

void TVSSForm::sliderChanged(TGlyphTrackBar *s)
{
    const int v = s->Position();
    const int tag = s->Tag();
    switch (tag) {
    case -1:
    case -2:
        // Tag -1 is channel 0 and tag -2 channel 1.
        Settings.VisChannelLevel[size_t(-tag - 1)] = v;
        break;
    case 1:
        Settings.VisColorsCyclingSpeed = v / 100.0;
        break;
    case 10:
        // Blur and fadeout run backwards: position 0 stores level 5 and position 5 stores level 0.
        // buildSliders makes the same subtraction to place the thumb, so both must change
        // together.
        Settings.VisBlurLevel = 5 - v;
        break;
    case 11:
        Settings.VisFadeoutLevel = 80 - v;
        break;
    case 12:
        Settings.VisRotationSpeed = v / 10.0;
        break;
    case 13:
        Settings.VisFeedbackLevel1 = v;
        break;
    case 14:
        Settings.VisFeedbackLevel2 = v;
        break;
    case 20:
        // A move changes the rate but not the switch: with -40 stored, position 25 stores -25.
        Settings.VisMaintainFPS = Settings.VisMaintainFPS > 0 ? v : -v;
        break;
    default:
        if (tag >= 30 && tag < 30 + TEqualizer::kBands) {
            Settings.VisEqBands[size_t(tag - 30)] = v;
            // The gains are worked out anew from all bands with the sample rate in use and the
            // capture's present block and overlap lengths, so the change is heard without a
            // restart.
            m_equalizer->UpdateEqGains(Settings.VisEqBands, CaptureSettingsInUse(Settings).sampleRate,
                m_capture->BlockFrames(), m_capture->OverlapFrames());
        }
        break;
    }
}

void TVSSForm::updateChannelLabels()
{
    const bool mono = CaptureSettingsInUse(Settings).channels == 1;
    for (TVssOptionLabel *label : m_options) {
        if (label->Group() == 3)
            label->setText(mono ? QStringLiteral("C:") : QStringLiteral("L:"));
        if (label->Group() == 4)
            label->setEnabled(!mono);
    }
    if (TGlyphTrackBar *right = slider(-2)) {
        // In mono the slider is off whatever the option says, but the stored flag is left alone,
        // so a return to stereo brings the earlier choice back.
        right->setEnabled(!mono && Settings.VisChannelEnabled[1]);
        recolorSlider(right);
    }
}

void TVSSForm::ShowPanelPage(int page)
{
    // Wraps round in both directions. C++ keeps the sign of a remainder, hence the second step: -1
    // gives -1, then 3, and 4 gives 0.
    page = ((page % kPageCount) + kPageCount) % kPageCount;
    Settings.VisPage = page;
    m_captionText->setText(QStringLiteral(" ") + QString::fromLatin1(kPageCaptions[page]));
    m_pcCPL->setCurrentIndex(page);
    // The selector's OnChange leads back here; comparing first leaves it alone when it already
    // stands on the page.
    if (m_pageSelector->Position() != page)
        m_pageSelector->SetPosition(page);
}

void TVSSForm::captionPressed(Qt::MouseButton button)
{
    // Any button but the left one pages backwards; stepping past either end is left to
    // ShowPanelPage to wrap.
    ShowPanelPage(Settings.VisPage + (button == Qt::LeftButton ? 1 : -1));
}

void TVSSForm::recolorSlider(TGlyphTrackBar *s)
{
    // Starts from the original artwork each time: once recoloured, the pictures no longer hold the
    // key colours a second pass would look for.
    s->ReloadPictures();
    QImage track = s->Track();
    QImage thumb = s->Thumb();
    const QRgb background = rgb(Settings.DisplayBackgroundColor);
    if (s->Tag() < 0) {
        // The colour sliders keep their hue bars.
        ReplaceColor(track, qRgb(0, 0, 0), background);
    } else {
        const QRgb c = s->isEnabled() ? rgb(Settings.ActiveElementColor) : rgb(Settings.InactiveElementColor);
        BlendTwoColors(track, background, c, qRgb(0, 0, 0), kBrightGreen);
    }
    ReplaceColor(thumb, qRgb(0, 0, 0), background);
    // The thumb keeps the active colour even on a disabled slider; only the track shows that
    // state.
    ReplaceColor(thumb, kBrightGreen, rgb(Settings.ActiveElementColor));
    s->SetPictures(track, thumb);
    s->SetTransparentColor(kPureRed);
}

void TVSSForm::recolorScales()
{
    const bool maintain = Settings.VisMaintainFPS > 0;
    QPalette p = m_fpsScale->palette();
    p.setColor(QPalette::WindowText, optionColor(maintain));
    m_fpsScale->setPalette(p);
    const QColor eq = optionColor(Settings.VisEqEnabled);
    for (int i = 0; i < 2; ++i) {
        QImage scale = To24Bit(artVssEqScale(i == 0)).convertToFormat(QImage::Format_RGB32);
        ReplaceOtherColors(scale, qRgb(0, 0, 0), eq.rgb());
        ReplaceColor(scale, qRgb(0, 0, 0), rgb(Settings.DisplayBackgroundColor));
        // The view was given the address of this array element, so the picture is replaced in
        // place and the view only needs a repaint.
        m_eqScales[size_t(i)] = scale;
        m_eqScaleViews[size_t(i)]->update();
    }
}

void TVSSForm::UpdateColors()
{
    const QColor background = QColor::fromRgb(rgb(Settings.DisplayBackgroundColor));
    const QColor activeColor = QColor::fromRgb(rgb(Settings.ActiveElementColor));
    const QColor inactiveColor = QColor::fromRgb(rgb(Settings.InactiveElementColor));
    for (TBevelPanel *panel : { m_visCPLPnl, m_digPnl[0], m_digPnl[1], m_digPnl[2] })
        panel->setFillColor(background);
    for (QWidget *page : m_pages) {
        QPalette p = page->palette();
        p.setColor(QPalette::Window, background);
        page->setPalette(p);
        page->setAutoFillBackground(true);
        for (QFrame *frame : page->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel *>(frame)) {
                QPalette fp = frame->palette();
                fp.setColor(QPalette::WindowText, inactiveColor);
                frame->setPalette(fp);
            }
    }
    // Makes the read-outs' backgrounds and digits in the new colours, so it must run before the
    // draw calls that use them.
    loadPanelPictures();
    drawRate();
    drawBits();
    drawChannels();
    drawFrameRate();
    drawProcessorLoad();
    drawStatusLights();

    QPalette caption = m_pnlCPLCaption->palette();
    caption.setColor(QPalette::Window, inactiveColor);
    caption.setColor(QPalette::WindowText, activeColor);
    m_pnlCPLCaption->setPalette(caption);
    m_captionText->setPalette(caption);
    m_pageSelector->ReloadPictures();
    QImage track = m_pageSelector->Track();
    QImage thumb = m_pageSelector->Thumb();
    // Dark green marks what takes the inactive colour and bright green what takes the active one.
    BlendTwoColors(track, inactiveColor.rgb(), activeColor.rgb(), kDarkGreen, kBrightGreen);
    BlendTwoColors(thumb, inactiveColor.rgb(), activeColor.rgb(), kDarkGreen, kBrightGreen);
    m_pageSelector->SetPictures(track, thumb);

    for (TGlyphTrackBar *s : m_sliders)
        recolorSlider(s);
    for (TVssOptionLabel *label : m_options)
        label->SetTextColor(optionColor(label->On()));
    for (QLabel *label : m_captions) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        label->setPalette(p);
    }
    recolorScales();
    TPrimForm::UpdateColors();
}
