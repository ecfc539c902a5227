// The visualisation window's read-outs: the capture format, the frame rate, the processors' load
// and the status lights, and what a press on them does.
#include "vis/widgets/vss_form.h"

#include <QActionGroup>
#include <QMenu>
#include <cmath>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/extra_settings.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/digit_drawing.h"
#include "toolkit/picture_view.h"
#include "vis/capture_settings.h"

namespace {

// The order is the order in which clicks step through the rates, and nextRate() wraps at both
// ends.
constexpr int kRates[] = { 8000, 11025, 22050, 44100, 48000 };
constexpr int kDigitGap = 2;
constexpr int kDigitTop = 2;
constexpr int kDashes = -2; // DrawNumber's value for dashes

// The alpha byte is forced to opaque, as in the values qRgb() makes, because these colours are
// written straight into pictures as well as used in replacing.
QRgb active()
{
    return ColorToRgb(Settings.ActiveElementColor) | 0xFF000000u;
}
QRgb inactive()
{
    return ColorToRgb(Settings.InactiveElementColor) | 0xFF000000u;
}
QRgb background()
{
    return ColorToRgb(Settings.DisplayBackgroundColor) | 0xFF000000u;
}

// The rate after (or before) `rate` in the cycle; a rate outside it counts as 8000.
int nextRate(int rate, int step)
{
    int index = 0;
    for (int i = 0; i < int(std::size(kRates)); ++i)
        if (kRates[i] == rate)
            index = i;
    const int n = int(std::size(kRates));
    // Adding n keeps the left operand of % from going negative: from 8000 a step of -1 gives (0 -
    // 1 + 5) % 5 = 4, which is 48000. From 48000 a step of 1 gives 5 % 5 = 0, back to 8000.
    return kRates[(index + step + n) % n];
}

// Eleven lines stacked upwards from y 21 over x0..x0+6, line i lit while i / 10.1 < ratio.
void drawBar(QImage &picture, int x0, double ratio)
{
    for (int i = 0; i <= 10; ++i) {
        const int y = i == 0 ? 21 : 22 - 2 * i;
        const QRgb c = double(i) / 10.1 < ratio ? active() : inactive();
        // Writing whole QRgb values needs a 32-bit picture, which is why loadPanelPictures()
        // converts to RGB32.
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = x0; x <= x0 + 6; ++x)
            row[x] = c;
    }
}

// Copies the `width` columns from x0 of `from` to the same place in `to`.
void restoreColumns(QImage &to, const QImage &from, int x0, int width)
{
    // Clipped to both heights and to the width of `to` only, so `from` has to be at least as wide.
    // Here it is the picture that `to` was copied from.
    for (int y = 0; y < to.height() && y < from.height(); ++y)
        for (int x = x0; x < x0 + width && x < to.width(); ++x)
            to.setPixel(x, y, from.pixel(x, y));
}

} // namespace

// Prepares the pictures in the current colours. The panel pictures stay untouched as the source
// for erasing, and the drawing methods work on the copies. A call therefore wipes the read-outs,
// which have to be drawn again afterwards.
void TVSSForm::loadPanelPictures()
{
    auto recolor = [](QImage picture) {
        picture = To24Bit(picture);
        ReplaceColor(picture, qRgb(0, 0, 0), background());
        ReplaceColor(picture, qRgb(0, 0x80, 0), inactive());
        ReplaceColor(picture, qRgb(0, 0xFF, 0), active());
        return picture.convertToFormat(QImage::Format_RGB32);
    };
    m_panelPicture1 = recolor(LoadArtwork(QStringLiteral("VSSPNL1")));
    m_panelPicture2 = recolor(LoadArtwork(QStringLiteral("VSSPNL2")));
    m_statusFlags = recolor(LoadArtwork(QStringLiteral("VSSSTATUSFLAG")));
    m_digits = LoadDigitSet(2, background(), active(), inactive()).convertToFormat(QImage::Format_RGB32);
    m_digImg1 = m_panelPicture1.copy();
    m_digImg2 = m_panelPicture2.copy();
    m_digImg3.fill(background());
}

void TVSSForm::drawRate()
{
    // The old digits are erased by putting back the panel's own columns, 0 to 36 here. The bits
    // use columns 70 to 103 of the same picture, so each can be redrawn alone.
    restoreColumns(m_digImg1, m_panelPicture1, 0, 37);
    // Whole kilohertz, cut off rather than rounded: 11025 shows as 11 and 22050 as 22.
    DrawNumber(
        m_digImg1, m_digits, CaptureSettingsInUse(Settings).sampleRate / 1000, 35, kDigitTop, 2, kDigitGap, true);
    m_digView[0]->update();
}

void TVSSForm::drawBits()
{
    restoreColumns(m_digImg1, m_panelPicture1, 70, 34);
    DrawNumber(m_digImg1, m_digits, CaptureSettingsInUse(Settings).bits, 102, kDigitTop, 2, kDigitGap, true);
    m_digView[0]->update();
}

void TVSSForm::drawChannels()
{
    const bool mono = CaptureSettingsInUse(Settings).channels == 1;
    // The click areas lie in the window's coordinates and the picture starts 2 pixels further in,
    // hence the shift.
    const QRect monoArea = m_pbMono->geometry().translated(-2, -2);
    const QRect stereoArea = m_pbStereo->geometry().translated(-2, -2);
    // The labels are recoloured in place, with no restoring first. A label that already has its
    // colour contains nothing to replace, so repeated calls do no harm.
    ReplaceColorInRect(m_digImg1, inactive(), active(), mono ? monoArea : stereoArea);
    ReplaceColorInRect(m_digImg1, active(), inactive(), mono ? stereoArea : monoArea);
    m_digView[0]->update();
}

void TVSSForm::drawFrameRate()
{
    restoreColumns(m_digImg2, m_panelPicture2, 0, 54);
    // Two digits and one decimal are all there is room for, so the rate is capped at 99.9. A
    // negative rate passes through and is shown as dashes.
    const double f = std::min(m_effects->MeasuredFps(), 99.9);
    if (f < 0) {
        DrawNumber(m_digImg2, m_digits, kDashes, 35, kDigitTop, 2, kDigitGap, true);
        DrawNumber(m_digImg2, m_digits, kDashes, 52, kDigitTop, 1, kDigitGap, true);
    } else {
        DrawNumber(m_digImg2, m_digits, int(f), 35, kDigitTop, 2, kDigitGap, true);
        // The decimal is cut off, not rounded: 29.97 gives 29 and int(299.7) % 10 = 9, shown as
        // 29.9.
        DrawNumber(m_digImg2, m_digits, int(f * 10) % 10, 52, kDigitTop, 1, kDigitGap, true);
    }
    // The bar shows the share of the wanted frame rate that is reached. With no wanted rate or no
    // measurement the ratio is 0, which also avoids dividing by zero.
    const double ratio = Settings.VisMaintainFPS > 0 && f > 0 ? f / Settings.VisMaintainFPS : 0;
    drawBar(m_digImg2, 2, ratio);
    m_digView[1]->update();
}

void TVSSForm::drawProcessorLoad()
{
    restoreColumns(m_digImg2, m_panelPicture2, 84, 50);
    const ProcessorUsage::Reading load = m_processorUsage.read();
    // The load is averaged over the processors: a busy value of 1 with 4 processors gives 25. A
    // negative result is drawn as dashes and leaves the bar dark.
    const int percent = int(std::lround(load.busy * 100 / load.processors));
    DrawNumber(m_digImg2, m_digits, percent < 0 ? kDashes : percent, 131, kDigitTop, 3, kDigitGap, true);
    drawBar(m_digImg2, 85, load.busy / load.processors);
    m_digView[1]->update();
}

void TVSSForm::drawStatusLights()
{
    const bool lit[3] = { m_capture->WaveInActive(), m_capture->WaveOutActive(), Settings.VisEqEnabled };
    for (int k = 0; k < 3; ++k) {
        // The strip holds frames 20 pixels wide. Frame 0 is the unlit light, and frames 1 to 4
        // follow the timer phase, so a lit light is animated.
        const int frame = lit[k] ? m_timerPhase + 1 : 0;
        // The three lights start at x 15, 53 and 91.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                m_digImg3.setPixel(15 + 38 * k + x, 2 + y, m_statusFlags.pixel(frame * 20 + x, y));
    }
    m_digView[2]->update();
}

void TVSSForm::timerTick()
{
    // The phase runs 0 to 3. The lights are drawn on each tick, the load and the frame rate on
    // every fourth.
    m_timerPhase = (m_timerPhase + 1) % 4;
    drawStatusLights();
    if (m_timerPhase == 0) {
        drawProcessorLoad();
        drawFrameRate();
    }
}

void TVSSForm::indicatorPressed(TClickArea *indicator, Qt::MouseButton button)
{
    // The rate is the only indicator that takes the right button, which steps backwards. The next
    // branch turns away other buttons for all the rest.
    if (indicator == m_pbFreq) {
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return;
        // The setting has to change before RestartCapture(), and the read-out is drawn after it.
        // The bits and channels branches keep the same order.
        Settings.VisSampleRate = nextRate(Settings.VisSampleRate, button == Qt::LeftButton ? 1 : -1);
        RestartCapture();
        drawRate();
    } else if (button != Qt::LeftButton) {
        return;
    } else if (indicator == m_pbBits) {
        Settings.VisBits = CaptureSettingsInUse(Settings).bits == 8 ? 16 : 8;
        RestartCapture();
        drawBits();
    } else if (indicator == m_pbMono || indicator == m_pbStereo) {
        const int channels = indicator == m_pbMono ? 1 : 2;
        // A press on the mode already in use must not interrupt the capture.
        if (CaptureSettingsInUse(Settings).channels == channels)
            return;
        Settings.VisChannels = channels;
        RestartCapture();
        drawChannels();
        updateChannelLabels();
    } else if (indicator == m_bpLive) {
        toggleLiveOutput();
    } else if (indicator == m_pbRecord) {
        chooseCaptureSource();
    }
}

void TVSSForm::toggleLiveOutput()
{
    // Live output is opened with the settings in use, so that it matches the capture. A failed
    // opening only brings up a notice.
    if (m_capture->WaveOutActive()) {
        m_capture->CloseWaveOut();
    } else {
        const TCaptureSettings settings = CaptureSettingsInUse(Settings);
        if (!m_capture->OpenWaveOut(settings.sampleRate, settings.bits, settings.channels))
            showCaptureNotice(ExtraSettings.CaptureSource.isEmpty()
                    ? tr("Live output stays off: it would play what is playing back into the same output. "
                         "Choose an input (a click on the Rec light) to hear it live.")
                    : tr("Live output cannot be opened."));
    }
    // Redrawn at once rather than at the next timer tick, so the press is answered without delay.
    drawStatusLights();
}

void TVSSForm::chooseCaptureSource()
{
    // What the visualisation captures: what plays (the default), or an input of the mixer's.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CaptureSourceMenu"));
    QActionGroup group(&menu);
    // Without a mixer the list holds just the default choice.
    const QList<TCaptureSourceChoice> choices
        = m_mixer ? CaptureSourceChoices(*m_mixer) : QList<TCaptureSourceChoice> { { tr("What is playing"), {} } };
    for (const TCaptureSourceChoice &choice : choices) {
        QAction *action = menu.addAction(choice.name);
        action->setCheckable(true);
        action->setChecked(choice.source == ExtraSettings.CaptureSource);
        action->setData(choice.source);
        group.addAction(action);
    }
    // exec() blocks until the menu closes and returns null when it is dismissed. The chosen action
    // belongs to the local menu, so its data must be read before this method returns.
    QAction *chosen = menu.exec(m_pbRecord->mapToGlobal(QPoint(0, m_pbRecord->height())));
    // Choosing the current source again changes nothing and does not restart the capture.
    if (!chosen || chosen->data().toString() == ExtraSettings.CaptureSource)
        return;
    ExtraSettings.CaptureSource = chosen->data().toString();
    RestartCapture();
}
