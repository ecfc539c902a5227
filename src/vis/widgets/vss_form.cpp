// The visualisation window: its life, the capture's restart, and each captured block.
#include "vis/widgets/vss_form.h"

#include <QApplication>
#include <QScreen>
#include <cmath>

#include "platform/app_paths.h"
#include "platform/wave_input.h"
#include "platform/wave_output.h"
#include "settings/extra_settings.h"
#include "settings/settings_record.h"
#include "toolkit/picture_view.h"
#include "toolkit/window_helpers.h"
#include "vis/capture_settings.h"
#include "vis/plugin_host.h"
#include "vis/plugin_paths.h"
#include "vis/widgets/vss_widgets.h"

namespace {

// The busy cursor while the capture restarts.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to an object's life covers every way out of the function, and copying is barred because a
    // copy would restore once too often.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// The capture keeps working with *m_equalizer and the effects with m_wave and m_spectrum, so the
// header declares those members first: they are then built earlier and destroyed later than their
// users.
TVSSForm::TVSSForm(WaveInput &input, WaveOutput &output, MessageDialogs &messages, Mixer *mixer,
    const QString &pluginHelper, QWidget *parent)
    : TPrimForm(kNumber, parent)
    , m_messages(messages)
    , m_mixer(mixer)
    , m_equalizer(std::make_unique<TEqualizer>())
    , m_capture(std::make_unique<TAudioCapture>(input, output, *m_equalizer))
    , m_effects(std::make_unique<TVisEffects>(m_wave, m_spectrum))
{
    m_pluginHelperPath = pluginHelper.isEmpty() ? DefaultPluginHelperPath() : pluginHelper;
    m_pluginHost = std::make_unique<TVisPluginHost>(m_pluginHelperPath);
    connect(m_pluginHost.get(), &TVisPluginHost::stoppedAbnormally, this, &TVSSForm::pluginStoppedAbnormally);
    setObjectName(QStringLiteral("VSSForm"));
    setWindowTitle(QStringLiteral("Zazodu Reviv Odadev"));
    SetHelpContext(kHelpContext);
    setFixedSize(kClientWidth, kClientHeight);
    // The order counts: the panels carry the indicators and the control panel, whose pages carry
    // the options and sliders, and applyOptionStates and UpdateColors need all of them in place.
    buildPanels();
    buildIndicators();
    buildControlPanel();
    buildOptions();
    buildSliders();
    UseSmallFonts(this, QList<QWidget *>(m_captions.begin(), m_captions.end()));
    applyOptionStates();
    TVSSForm::UpdateColors(); // named: a constructor reaches no override
    updateChannelLabels();
    ShowPanelPage(Settings.VisPage);
    m_effects->UpdateVisColors();
    // A fresh installation's plug-ins folder gets the plug-ins that come with the program.
    if (Settings.VisPluginsDir.text() == AppPaths::defaultPluginsDir())
        SeedPluginsDir(AppPaths::defaultPluginsDir());
    buildPluginMenu();

    // Connected before RestartCapture below, so that no block or notice of the first start is
    // missed.
    connect(m_capture.get(), &TAudioCapture::blockReady, this, &TVSSForm::handleWaveBlock);
    connect(m_capture.get(), &TAudioCapture::captureNotice, this, &TVSSForm::showCaptureNotice);
    connect(m_capture.get(), &TAudioCapture::liveOutputStopped, this, &TVSSForm::drawStatusLights);
    connect(m_effects.get(), &TVisEffects::framePresented, this,
        [this] { m_visPB->SetPicture(m_effects->ShownPicture()); });
    if (QScreen *shown = screen())
        m_effects->SetScreenRefreshRate(shown->refreshRate());
    m_effects->StartVisEffects();
    RestartCapture();

    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &TVSSForm::timerTick);
    m_timer.start();
    FinishCreation();
}

TVSSForm::~TVSSForm()
{
    // The timer goes first so that no tick reaches a half-closed window; then the plug-in, the
    // live output and the input are shut, all while the members they use still exist.
    m_timer.stop();
    stopPluginForGood();
    m_capture->CloseWaveOut();
    m_capture->CloseWaveIn();
    m_effects->StopVisEffects();
}

void TVSSForm::DockChanged()
{
    RestartCapture();
    // Docking can take the window to another screen, whose refresh rate may differ; screen() may
    // also give none, and the old rate then stays.
    if (QScreen *shown = screen())
        m_effects->SetScreenRefreshRate(shown->refreshRate());
}

void TVSSForm::RestartCapture()
{
    const BusyCursor busy;
    const TCaptureSettings settings = CaptureSettingsInUse(Settings);
    m_capture->EqEnabled = Settings.VisEqEnabled;
    m_capture->RestartCapture(settings, ExtraSettings.CaptureSource, Settings.VisEqBands);
    drawStatusLights();
    // The light also tells what is captured, and that a click changes it.
    const QString source = m_capture->WaveInActive() ? m_capture->SourceName() : QString();
    m_pbRecord->setToolTip(QStringLiteral("Audio Recording Status\n")
        + (source.isEmpty() ? tr("Nothing is captured") : tr("Capturing %1").arg(source)) + tr(" (click to choose)"));
}

void TVSSForm::handleWaveBlock()
{
    const TCaptureSettings settings = CaptureSettingsInUse(Settings);
    const TVisFormat format { settings.channels, settings.bits, m_capture->BlockFrames() };
    ConvertBlockToWave(m_capture->VisBlock().data(), m_capture->BlockBytes(), format, m_wave);
    // The spectrum is worked out only when the display or a plug-in uses it; otherwise m_spectrum
    // keeps an earlier block's values.
    if (Settings.VisSpectrumMode || PluginRunning())
        ComputeSpectrum(m_wave, format, m_spectrum);
    // A pause freezes the meter, but blocks are still converted, counted and fed to the plug-in.
    if (!m_effects->VisPaused.load())
        drawMeter(ComputePeaks(m_wave, format));
    ++m_blocksHandled;
    // Set only after the block's bytes have been converted into m_wave, when this method no longer
    // reads the capture's block.
    m_capture->BlockWanted = true;
    feedPlugin(format);
}

void TVSSForm::drawMeter(const std::array<uint8_t, 2> &peaks)
{
    m_meter.fill(Qt::black);
    const int hm = m_meter.height();
    const bool stereo = CaptureSettingsInUse(Settings).channels == 2;
    const std::array<QRgb, 2> &colors = m_effects->ChannelColors();
    for (int c = 0; c < (stereo ? 2 : 1); ++c) {
        // Scales a peak of 0..127 to the picture's height less 4: at 132 rows, 127 gives 128 rows
        // and 64 gives 65.
        const int h = int(std::lround(peaks[size_t(c)] * (hm - 4) / 127.0));
        if (h <= 0)
            continue;
        // Two bars at columns 2..10 and 12..20 in stereo, one at 2..20 in mono.
        const int x0 = stereo ? 2 + 10 * c : 2, x1 = stereo ? 10 + 10 * c : 20;
        // The bar grows upwards from the last row but one: a height of 128 fills rows 3 to 130.
        for (int y = std::max(0, hm - 1 - h); y <= hm - 2; ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_meter.scanLine(y));
            for (int x = x0; x <= x1; ++x)
                row[x] = colors[size_t(c)] | 0xFF000000u;
        }
    }
    m_meterImg->update();
}

void TVSSForm::togglePause()
{
    m_effects->VisPaused = !m_effects->VisPaused.load();
}
