// TVSSForm: the visualisation window, tool window 3. While it exists the sound is captured (by
// default what the player plays), optionally equalised and played back live, analysed into a
// waveform and a spectrum, drawn by the built-in effects and fed to a plug-in. It shows the
// capture format, the frame rate, the processors' load and three status lights, and has a
// four-page control panel whose every choice goes straight into the settings record.
#pragma once

#include <QImage>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "platform/processor_usage.h"
#include "toolkit/prim_form.h"
#include "vis/audio_capture.h"
#include "vis/equalizer.h"
#include "vis/plugin_wire.h"
#include "vis/spectrum.h"
#include "vis/vis_effects.h"

class QActionGroup;
class QLabel;
class QStackedWidget;
class TBevelPanel;
class TClickArea;
class TGlyphButton;
class TGlyphTrackBar;
class TPictureView;
class TVssEffectsView;
class TVssOptionLabel;
class TVisPluginHost;
class TVssPressView;
class MessageDialogs;
class Mixer;
class QMenu;
class WaveInput;
class WaveOutput;

class TVSSForm : public TPrimForm
{
    Q_OBJECT
public:
    static constexpr int kNumber = 3;
    static constexpr int kHelpContext = 13000;
    static constexpr int kClientWidth = 563;
    static constexpr int kClientHeight = 188;
    static constexpr int kPageCount = 4;

    // `messages` shows the window's messages (a plug-in that stopped, no plug-in chosen); the
    // mixer, when there is one, lists the inputs the capture can take.
    // `pluginHelper` is the program that lists and runs plug-ins (empty: the one beside the
    // player).
    TVSSForm(WaveInput &input, WaveOutput &output, MessageDialogs &messages, Mixer *mixer = nullptr,
        const QString &pluginHelper = {}, QWidget *parent = nullptr);
    ~TVSSForm() override;

    void DockChanged() override;
    void UpdateColors() override;

    // The capture's restart: live output and capture closed, the capture opened in the settings'
    // format, the equaliser's curve made anew, live output reopened if it was on.
    void RestartCapture();
    void ShowPanelPage(int page);

    TAudioCapture &Capture() { return *m_capture; }
    TVisEffects &Effects() { return *m_effects; }
    const TWaveBytes &WaveBytes() const { return m_wave; }
    const TSpectrumBytes &SpectrumBytes() const { return m_spectrum; }
    const QImage &MeterPicture() const { return m_meter; }
    const QImage &SamplingPicture() const { return m_digImg1; }
    const QImage &RatePicture() const { return m_digImg2; }
    const QImage &StatusPicture() const { return m_digImg3; }
    // Where a change of the capture is told (the main window's status line); without it the
    // message dialog tells it.
    std::function<void(const QString &)> OnNotice;
    TVisPluginHost &PluginHost() { return *m_pluginHost; }
    // The library files of the plug-in menu's items, in their order.
    const QStringList &PluginFiles() const { return m_pluginFiles; }
    QMenu *PluginsMenu() const { return m_pluginsPM; }
    // With a plug-in chosen, true; otherwise the warning, and on OK the folder browser.
    bool CheckPluginSelected();
    // Blocks handled since the window opened.
    int BlocksHandled() const { return m_blocksHandled; }

private:
    // Building (vss_form_build.cpp).
    void buildPanels();
    void buildIndicators();
    void buildControlPanel();
    void buildOptions();
    void buildSliders();
    TGlyphTrackBar *addSlider(QWidget *page, int tag, QRect place, bool vertical, int min, int max,
        const QString &track, const QString &thumb, int position);

    // The captured blocks (vss_form.cpp).
    void handleWaveBlock();
    void drawMeter(const std::array<uint8_t, 2> &peaks);
    void togglePause();

    // The read-outs (vss_readouts.cpp).
    void drawRate();
    void drawBits();
    void drawChannels();
    void drawFrameRate();
    void drawProcessorLoad();
    void drawStatusLights();
    void timerTick();
    void indicatorPressed(TClickArea *indicator, Qt::MouseButton button);
    void loadPanelPictures();
    void toggleLiveOutput();
    void chooseCaptureSource();

    // The plug-ins (vss_plugins.cpp).
    void buildPluginMenu();
    void buildModuleMenu();
    void pluginItemChosen(int position);
    void selectPluginsFolder();
    void startPlugin(TVisMessage firstMessage);
    void pluginStoppedAbnormally(const QString &message);
    void pluginButtonClicked(int tag);
    bool PluginRunning() const;
    void feedPlugin(const TVisFormat &format);
    void stopPluginForGood();
    void showCaptureNotice(const QString &message);

    // The control panel (vss_control_panel.cpp).
    void optionClicked(TVssOptionLabel *label);
    void sliderChanged(TGlyphTrackBar *slider);
    void setOption(int tag, bool on);
    void applyOptionStates();
    void recolorSlider(TGlyphTrackBar *slider);
    void recolorScales();
    void updateChannelLabels();
    void captionPressed(Qt::MouseButton button);
    TGlyphTrackBar *slider(int tag) const;
    QColor optionColor(bool on) const;

    MessageDialogs &m_messages;
    Mixer *m_mixer;
    std::unique_ptr<TEqualizer> m_equalizer;
    std::unique_ptr<TAudioCapture> m_capture;
    TWaveBytes m_wave {};
    TSpectrumBytes m_spectrum {};
    std::unique_ptr<TVisEffects> m_effects;
    ProcessorUsage m_processorUsage;
    QTimer m_timer;
    int m_timerPhase = 0;
    int m_blocksHandled = 0;

    TBevelPanel *m_visPnl = nullptr;
    TVssEffectsView *m_visPB = nullptr;
    TBevelPanel *m_meterPnl = nullptr;
    TVssPressView *m_meterImg = nullptr;
    QImage m_meter;
    TBevelPanel *m_visCPLPnl = nullptr;
    TBevelPanel *m_btnPnl = nullptr;
    std::array<TGlyphButton *, 3> m_pluginButtons {};
    QMenu *m_pluginsPM = nullptr;
    QMenu *m_pluginMenu = nullptr;
    QMenu *m_moduleMenu = nullptr;
    QActionGroup *m_pluginGroup = nullptr; // the items of the two menus, each a radio group
    QActionGroup *m_moduleGroup = nullptr;
    QStringList m_pluginFiles;
    QString m_pluginHelperPath;
    std::unique_ptr<TVisPluginHost> m_pluginHost;
    std::array<TBevelPanel *, 3> m_digPnl {};
    std::array<TPictureView *, 3> m_digView {};
    QImage m_digImg1, m_digImg2, m_digImg3;
    QImage m_panelPicture1, m_panelPicture2; // the read-outs' backgrounds in the display colours
    QImage m_statusFlags; // five frames of 20 x 20 in the display colours
    QImage m_digits; // digit set 2 in the display colours
    TClickArea *m_pbFreq = nullptr;
    TClickArea *m_pbBits = nullptr;
    TClickArea *m_pbMono = nullptr;
    TClickArea *m_pbStereo = nullptr;
    TClickArea *m_pbFPS = nullptr;
    TClickArea *m_pbCPU = nullptr;
    TClickArea *m_pbRecord = nullptr;
    TClickArea *m_bpLive = nullptr;
    TClickArea *m_bpDSP = nullptr;
    QList<QLabel *> m_captions;

    QWidget *m_pnlCPLCaption = nullptr;
    QLabel *m_captionText = nullptr;
    QStackedWidget *m_pcCPL = nullptr;
    std::array<QWidget *, kPageCount> m_pages {};
    QList<TVssOptionLabel *> m_options;
    QList<TGlyphTrackBar *> m_sliders;
    TGlyphTrackBar *m_pageSelector = nullptr;
    QLabel *m_fpsScale = nullptr;
    std::array<TPictureView *, 2> m_eqScaleViews {};
    std::array<QImage, 2> m_eqScales;
};
