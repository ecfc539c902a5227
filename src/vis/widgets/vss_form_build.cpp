// The visualisation window: its panels, indicators, control panel pages, options and sliders.
#include "vis/widgets/vss_form.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <cmath>

#include "settings/color_schemes.h"
#include "settings/settings_record.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_button.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/picture_view.h"
#include "vis/widgets/vss_widgets.h"

namespace {

// One option label of the control panel.
struct TOptionSpec
{
    // Index into m_pages, and so also the position in the page stack.
    int page;
    const char *name;
    const char *text;
    QPoint place;
    // Ties the label to its setting: optionInSettings, optionClicked and setOption switch on this
    // number. Radio buttons that exclude each other share one group.
    int group;
    int value; // a radio button's value; -1 for a check box
    const char *hint = "";
};

// A new row needs its group handled in those switches too, or its label stays off and clicks on it
// do nothing.
const TOptionSpec kOptions[] = {
    { 0, "optWaveform", "Waveform", { 3, 1 }, 1, 0 },
    { 0, "optSpectrum", "Spectrum", { 66, 1 }, 1, 1 },
    { 0, "optLines", "Lines", { 3, 17 }, 2, 0 },
    { 0, "optSolid", "Solid", { 45, 17 }, 2, 1 },
    { 0, "optDots", "Dots", { 87, 17 }, 2, 2 },
    { 0, "optLeft", "L:", { 3, 64 }, 3, -1, "Left / Central Channel" },
    { 0, "optRight", "R:", { 3, 76 }, 4, -1, "Right Channel" },
    { 0, "optCycling", " Colors cycling ", { 3, 89 }, 5, -1 },
    { 1, "optBlur", " Blur ", { 3, 2 }, 10, -1 },
    { 1, "optFadeout", " Fadeout ", { 3, 29 }, 11, -1 },
    { 1, "optRotation", " Rotation ", { 3, 54 }, 12, -1 },
    { 1, "optFeedback", " Feedback ", { 3, 80 }, 13, -1 },
    { 2, "optMaintain", " Maintain framerate ", { 3, 2 }, 20, -1 },
    { 2, "optFull", "Full", { 7, 48 }, 21, 1 },
    { 2, "optHalf", "Half", { 45, 48 }, 21, 2 },
    { 2, "optQuarter", "Quarter", { 82, 48 }, 21, 4 },
    { 2, "optNormal", "Normal", { 7, 82 }, 25, 3 },
    { 2, "optHigher", "Higher", { 46, 82 }, 25, 4 },
    { 2, "optHighest", "Highest", { 85, 82 }, 25, 5 },
    { 3, "optEqualizer", " Enable equalization ", { 3, 2 }, 30, -1 },
};

// Object names in page order, matching kPageCaptions.
const char *const kPageNames[TVSSForm::kPageCount]
    = { "tsSignalOptions", "tsTransitions", "tsPerformance", "tsEqualizer" };

// The control panel's text: small enough in pixels for its 127-pixel pages on any screen.
QFont panelFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

int roundToInt(double v)
{
    // Infinite and undefined values become 0, and the clamp keeps the result within an int.
    // Rounding rather than cutting matters for values such as 0.29 * 100, which falls just short
    // of 29.
    return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e6, 1e6))) : 0;
}

} // namespace

void TVSSForm::buildPanels()
{
    const QColor background = QColor::fromRgb(ColorToRgb(Settings.DisplayBackgroundColor));
    m_visPnl = new TBevelPanel(this, QStringLiteral("VisPnl"), QRect(35, 5, 336, 136), Qt::black);
    m_visPB = new TVssEffectsView(m_visPnl);
    // The panel's 2-pixel edge on each side leaves 332 x 132 of its 336 x 136, the very size
    // enlargePicture fills.
    m_visPB->setGeometry(2, 2, 332, 132);
    m_visPB->OnClick = [this] { togglePause(); };
    m_meterPnl = new TBevelPanel(this, QStringLiteral("MeterPnl"), QRect(5, 5, 27, 136), Qt::black);
    m_meter = QImage(23, 132, QImage::Format_RGB32);
    m_meter.fill(Qt::black);
    // The view gets the address of m_meter, which drawMeter paints into directly and then has the
    // view show again.
    m_meterImg = new TVssPressView(m_meterPnl, QStringLiteral("MeterImg"), &m_meter);
    m_meterImg->setGeometry(2, 2, 23, 132);
    m_meterImg->OnClick = [this] { togglePause(); };
    m_visCPLPnl = new TBevelPanel(this, QStringLiteral("VisCPLPnl"), QRect(374, 5, 131, 136), background);
    m_btnPnl = new TBevelPanel(this, QStringLiteral("BtnPnl"), QRect(508, 61, 50, 53), Qt::black);

    const QRect digits[3] = { { 5, 156, 206, 28 }, { 214, 156, 157, 28 }, { 374, 156, 131, 28 } };
    // Pointers to the members themselves: the loop puts each new picture into its member, and the
    // view keeps that address for the window's life.
    QImage *pictures[3] = { &m_digImg1, &m_digImg2, &m_digImg3 };
    for (int i = 0; i < 3; ++i) {
        m_digPnl[size_t(i)] = new TBevelPanel(this, QStringLiteral("DigPnl%1").arg(i + 1), digits[i], background);
        *pictures[i] = QImage(digits[i].width() - 4, digits[i].height() - 4, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before anything can show it.
        pictures[i]->fill(background);
        m_digView[size_t(i)] = new TPictureView(m_digPnl[size_t(i)], pictures[i]);
        m_digView[size_t(i)]->setObjectName(QStringLiteral("DigImg%1").arg(i + 1));
        m_digView[size_t(i)]->setGeometry(2, 2, digits[i].width() - 4, digits[i].height() - 4);
    }

    const struct
    {
        int x;
        const char *text;
    } captions[] = { { 10, "Sampling" }, { 216, "Framerate" }, { 301, "CPU usage" }, { 390, "Rec   Live    DSP" } };
    for (const auto &c : captions) {
        auto *label = new QLabel(QString::fromLatin1(c.text), this);
        label->setFont(panelFont(11, true));
        label->move(c.x, 142);
        label->adjustSize();
        m_captions << label;
    }

    // One handler serves all three buttons; the tag given below (0, 1 or 2) tells it which was
    // pressed and equals the button's index.
    auto click = [this](TGlyphButton *b) { pluginButtonClicked(b->Tag()); };
    m_pluginButtons[0] = CreateGlyphButton(
        3, 3, m_btnPnl, 0, QStringLiteral("Start/Stop Winamp visualization plug-in"), click, QStringLiteral("WINAMP"));
    m_pluginButtons[1] = CreateGlyphButton(3, 19, m_btnPnl, 1, QStringLiteral("Configure Winamp visualization plug-in"),
        click, QStringLiteral("PULTBTN8"));
    m_pluginButtons[2] = CreateGlyphButton(
        3, 35, m_btnPnl, 2, QStringLiteral("Select Winamp visualization plug-in"), click, QStringLiteral("DOWNARROW"));
    m_pluginButtons[0]->setObjectName(QStringLiteral("PluginStartButton"));
    m_pluginButtons[1]->setObjectName(QStringLiteral("PluginConfigButton"));
    m_pluginButtons[2]->setObjectName(QStringLiteral("PluginSelectButton"));
}

void TVSSForm::buildIndicators()
{
    struct Spec
    {
        // The address of the member pointer, so that the loop below can store each new area in its
        // own member.
        TClickArea **area;
        // Index into m_digPnl, which buildPanels must have filled already because those panels
        // become the areas' parents.
        int panel;
        const char *name;
        QRect place; // in the panel
        const char *hint;
    };
    const Spec specs[] = {
        { &m_pbFreq, 0, "pbFreq", { 4, 4, 54, 20 }, "Sampling Frequency" },
        { &m_pbBits, 0, "pbBits", { 72, 4, 50, 20 }, "Sampling Resolution" },
        { &m_pbMono, 0, "pbMono", { 126, 5, 35, 18 }, "Mono Sampling" },
        { &m_pbStereo, 0, "pbStereo", { 164, 5, 38, 18 }, "Stereo Sampling" },
        { &m_pbFPS, 1, "pbFPS", { 4, 4, 70, 20 }, "Visualization Framerate Counter" },
        { &m_pbCPU, 1, "pbCPU", { 86, 4, 66, 20 }, "Overall CPU usage" },
        { &m_pbRecord, 2, "pbRecord", { 17, 4, 20, 20 }, "Audio Recording Status" },
        { &m_bpLive, 2, "bpLive", { 55, 4, 20, 20 }, "Live Input Mode" },
        { &m_bpDSP, 2, "bpDSP", { 93, 4, 20, 20 }, "Digital Signal Processing Status" },
    };
    for (const Spec &s : specs) {
        auto *area = new TClickArea(
            m_digPnl[size_t(s.panel)], QString::fromLatin1(s.name), s.place, QString::fromLatin1(s.hint));
        // All nine areas share one handler, which is passed the pressed area to tell them apart.
        area->onPress = [this](TClickArea *a, Qt::MouseButton button, QPoint) { indicatorPressed(a, button); };
        *s.area = area;
    }
}

void TVSSForm::buildControlPanel()
{
    m_pnlCPLCaption = new QWidget(m_visCPLPnl);
    m_pnlCPLCaption->setObjectName(QStringLiteral("pnlCPLCaption"));
    // The strip takes 15 rows below the 2-pixel edge, so the page stack starts at 17; its 117 rows
    // end at 134 and leave the lower edge of the 136-row panel free.
    m_pnlCPLCaption->setGeometry(2, 2, 127, 15);
    m_pnlCPLCaption->setAutoFillBackground(true);
    m_captionText = new QLabel(m_pnlCPLCaption);
    m_captionText->setObjectName(QStringLiteral("CaptionText"));
    // The longest caption must fit left of the page selector, whatever font the system has.
    QFont captionFont = panelFont(10, true);
    // Measures two of the captions with the leading space ShowPanelPage puts before them. A longer
    // entry in kPageCaptions would have to be added here to be taken into account.
    auto widest = [](const QFont &font) {
        const QFontMetrics metrics(font);
        return std::max(metrics.horizontalAdvance(QStringLiteral(" Signal Options")),
            metrics.horizontalAdvance(QStringLiteral(" DSP:Equalizer")));
    };
    // Goes down one pixel at a time from 10 until the text fits into 78, within a label 80 wide
    // and a selector that starts at 81. It stops at 7 even if the text is still too wide.
    while (captionFont.pixelSize() > 7 && widest(captionFont) > 78)
        captionFont.setPixelSize(captionFont.pixelSize() - 1);
    m_captionText->setFont(captionFont);
    m_captionText->setGeometry(0, 0, 80, 15);
    // Lets presses pass through the text to the click area of the same size behind the paging.
    m_captionText->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *captionClicks = new TClickArea(m_pnlCPLCaption, QStringLiteral("CaptionClicks"), QRect(0, 0, 80, 15), {});
    captionClicks->onPress = [this](TClickArea *, Qt::MouseButton button, QPoint) { captionPressed(button); };

    m_pcCPL = new QStackedWidget(m_visCPLPnl);
    m_pcCPL->setObjectName(QStringLiteral("pcCPL"));
    m_pcCPL->setGeometry(2, 17, 127, 117);
    for (int i = 0; i < kPageCount; ++i) {
        // Created without a parent because addWidget takes ownership; the order of adding makes
        // the loop index the number setCurrentIndex expects.
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(kPageNames[i]));
        page->setFont(panelFont(10));
        m_pcCPL->addWidget(page);
        m_pages[size_t(i)] = page;
    }
    // Frames around the radio groups of the performance page.
    for (const QRect &r : { QRect(2, 44, 123, 20), QRect(2, 78, 123, 20) }) {
        auto *frame = new QFrame(m_pages[2]);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(r);
    }
    m_fpsScale = new QLabel(QStringLiteral("10      20      30      40      50     60"), m_pages[2]);
    m_fpsScale->setObjectName(QStringLiteral("FpsScale"));
    m_fpsScale->setFont(panelFont(7));
    m_fpsScale->setGeometry(1, 25, 125, 10);
    for (int i = 0; i < 2; ++i) {
        // The pictures are still empty at this point: recolorScales fills them when the
        // constructor calls UpdateColors, and the views read them through these addresses.
        m_eqScaleViews[size_t(i)] = new TPictureView(m_pages[3], &m_eqScales[size_t(i)]);
        m_eqScaleViews[size_t(i)]->setObjectName(QStringLiteral("imgEQ%1").arg(i + 1));
    }
    // The wide scale stands in the gap between band 0 at x = 0 and band 1 at x = 31; the narrow
    // one stands at the page's right edge.
    m_eqScaleViews[0]->setGeometry(10, 35, 20, 70);
    m_eqScaleViews[1]->setGeometry(121, 35, 6, 70);
}

void TVSSForm::buildOptions()
{
    for (const TOptionSpec &o : kOptions) {
        // A value of 0 or more makes a radio button, -1 a check box. The label's state is not set
        // here but by applyOptionStates, once the sliders exist too.
        auto *label = new TVssOptionLabel(m_pages[size_t(o.page)], QString::fromLatin1(o.name),
            QString::fromLatin1(o.text), o.place, o.group, o.value, o.value >= 0, QString::fromLatin1(o.hint));
        label->OnClick = [this](TVssOptionLabel *l) { optionClicked(l); };
        m_options << label;
    }
}

// Only one side of `place` counts, the height for a vertical slider and the width for a horizontal
// one. That is why callers pass 0 for the other, and the final size comes from sizeHint.
TGlyphTrackBar *TVSSForm::addSlider(QWidget *page, int tag, QRect place, bool vertical, int min, int max,
    const QString &track, const QString &thumb, int position)
{
    auto *slider
        = new TGlyphTrackBar(page, track, thumb, vertical, 3, vertical ? place.height() : place.width(), false);
    slider->setObjectName(QStringLiteral("Slider%1").arg(tag));
    slider->SetTag(tag);
    slider->BeginUpdate();
    slider->SetMin(min);
    slider->SetMax(max);
    // A stored value outside the range shows at the nearer end; the setting itself is not changed
    // by this.
    slider->SetPosition(std::clamp(position, min, max));
    slider->SetNoFocusRect(true);
    slider->SetFlatThumb(true);
    slider->EndUpdate();
    slider->move(place.topLeft());
    slider->resize(slider->sizeHint());
    // Attached only after the position is set, so that building the panel cannot write a clamped
    // or rounded value back into the settings.
    slider->OnChange = [this](TGlyphTrackBar *s, int) { sliderChanged(s); };
    // The list that slider() searches and UpdateColors recolours; a slider left out of it would
    // follow neither its option nor the colours.
    m_sliders << slider;
    return slider;
}

void TVSSForm::buildSliders()
{
    const QString h1 = QStringLiteral("VSSH1_B"), h2 = QStringLiteral("VSSH2_B"), h3 = QStringLiteral("VSSH3_B");
    const QString ht = QStringLiteral("VSSH_T");
    QWidget *signal = m_pages[0], *transitions = m_pages[1], *performance = m_pages[2], *eq = m_pages[3];
    addSlider(signal, -1, { 21, 66, 89, 0 }, false, 0, 90, h3, ht, Settings.VisChannelLevel[0]);
    addSlider(signal, -2, { 21, 78, 89, 0 }, false, 0, 90, h3, ht, Settings.VisChannelLevel[1]);
    // Positions are whole numbers, so the speed is held in hundredths: 0.45 stands at 45, and
    // sliderChanged divides by 100 again. The rotation below does the same with tenths.
    addSlider(signal, 1, { 3, 102, 107, 0 }, false, -60, 60, h2, ht, roundToInt(Settings.VisColorsCyclingSpeed * 100));
    // Turned round so that a higher level stands further towards the low end: level 5 is position
    // 0 and level 0 is position 5. Fadeout does the same over 80.
    addSlider(transitions, 10, { 3, 15, 107, 0 }, false, 0, 5, h1, ht, 5 - Settings.VisBlurLevel);
    addSlider(transitions, 11, { 3, 42, 107, 0 }, false, 0, 80, h1, ht, 80 - Settings.VisFadeoutLevel);
    addSlider(transitions, 12, { 3, 67, 107, 0 }, false, -70, 70, h2, ht, roundToInt(Settings.VisRotationSpeed * 10));
    addSlider(transitions, 13, { 3, 93, 107, 0 }, false, -20, 20, h2, ht, Settings.VisFeedbackLevel1);
    addSlider(transitions, 14, { 3, 102, 107, 0 }, false, -20, 20, h2, ht, Settings.VisFeedbackLevel2);
    // The sign only says whether the rate is maintained, so the slider shows 25 for a stored -25
    // as well.
    addSlider(performance, 20, { 3, 15, 107, 0 }, false, 10, 60, h1, ht, std::abs(Settings.VisMaintainFPS));
    for (int i = 0; i < TEqualizer::kBands; ++i) {
        // Band 0 stands alone at x = 0; from band 1 on they follow 9 pixels apart, at 31, 40 and
        // so on.
        TGlyphTrackBar *band = addSlider(eq, 30 + i, { i == 0 ? 0 : 22 + 9 * i, 35, 0, 64 }, true, -50, 50,
            QStringLiteral("VSSV1_B"), QStringLiteral("VSSV_T"), Settings.VisEqBands[size_t(i)]);
        // Near the middle is the middle: while dragged, a level below 6 either way snaps to 0.
        band->OnBeforeChange = [](TGlyphTrackBar *s, int &position) {
            // The snap is bound to dragging, so a small level set in another way is kept: dragged
            // to 5 it becomes 0, at 6 it stays.
            if (s->Dragging() && std::abs(position) < 6)
                position = 0;
        };
    }

    // The page selector: not one of the panel's sliders (its own pictures and offset, a thumb
    // drawn with its key colour).
    m_pageSelector = new TGlyphTrackBar(
        m_pnlCPLCaption, QStringLiteral("VSSTOP_B"), QStringLiteral("VSSTOP_T"), false, 5, 34, false);
    m_pageSelector->setObjectName(QStringLiteral("PageSelector"));
    m_pageSelector->SetTag(0);
    m_pageSelector->BeginUpdate();
    m_pageSelector->SetMin(0);
    m_pageSelector->SetMax(kPageCount - 1);
    // Clamped here only to give a valid start; the constructor's ShowPanelPage then wraps instead.
    // A stored 5 first stands at 3 and then moves to page 1.
    m_pageSelector->SetPosition(std::clamp<int>(Settings.VisPage, 0, kPageCount - 1));
    m_pageSelector->SetNoFocusRect(true);
    // Drawn whole: its background is the caption strip's colour, so nothing of an earlier
    // position may show through.
    m_pageSelector->SetTransparent(false);
    m_pageSelector->EndUpdate();
    m_pageSelector->move(81, 3);
    m_pageSelector->resize(m_pageSelector->sizeHint());
    // Attached last, so setting the start position above does not turn the page while the window
    // is still being built.
    m_pageSelector->OnChange = [this](TGlyphTrackBar *s, int) { ShowPanelPage(s->Position()); };
}
