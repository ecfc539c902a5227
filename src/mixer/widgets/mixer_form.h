// TMixerForm: the mixer console, tool window 4. Up to eight channel strips show the lines of one
// destination of a mixer device (strip 0 the destination itself, then its sources), each with a
// volume slider, a balance slider and an icon that mutes the line when clicked. The strips follow
// changes made elsewhere through the mixer's signals; a strip writes to its line only when the
// user moves one of its sliders.
#pragma once

#include <QCursor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/mixer.h"

#include "toolkit/prim_form.h"

class QActionGroup;
class QMenu;
class TGlyphButton;
class TGlyphTrackBar;
class TBevelPanel;
class TStripIconView;

// One channel strip.
struct TMixerStrip
{
    uint32_t LineID = 0; // the line shown, 0 for an empty strip
    uint32_t VolumeControl = 0; // the line when it has a volume, else 0
    uint32_t MuteControl = 0; // the line when it has a mute, else 0
    int Channels = 1; // 1 or 2
    bool Muted = false; // last known mute state
    int Icon = 0; // index into the image list
    TGlyphTrackBar *VolumeSlider = nullptr;
    TGlyphTrackBar *BalanceSlider = nullptr;
    TBevelPanel *NamePanel = nullptr;
    TStripIconView *IconPicture = nullptr;
};

class TMixerForm : public TPrimForm
{
    Q_OBJECT
public:
    static constexpr int kNumber = 4;
    static constexpr int kHelpContext = 14000;
    static constexpr int kStripCount = 8;
    static constexpr int kClientWidth = 563;
    static constexpr int kClientHeight = 127;

    explicit TMixerForm(Mixer &mixer, QWidget *parent = nullptr);
    ~TMixerForm() override;

    // The device Settings.MixerDevice: its name and number of destinations. A device that cannot
    // be opened leaves the window empty, without a message.
    void OpenMixer();
    void CloseMixer();
    // Shows destination d in the strips (and makes it Settings.MixerLine); without force, showing
    // the destination already shown does nothing.
    void LoadDestination(int d, bool force);
    // Reads volume, balance and mute of a strip's line into its controls.
    void ReadStrip(int strip);

    void DockChanged() override;
    void UpdateColors() override;

    bool MixerOpen() const { return m_open; }
    QString MixerDeviceName() const { return m_deviceName; }
    int MixerDestinations() const { return m_destinations; }
    const TMixerStrip &Strip(int i) const { return m_strips[size_t(i)]; }
    QMenu *SettingsMenu() const { return m_settingsMenu; }

private:
    void buildButtons();
    void buildStrips();
    void buildMenu();
    void rebuildMenu();
    void buttonClicked(int tag);
    void chooseDevice(int device);

    void resetStrip(int i);
    void addLine(int i, const MixerLine &line);
    void drawIcon(int i);
    void showValue(int i, const TGlyphTrackBar *slider);
    void sliderChanged(TGlyphTrackBar *slider);
    void iconClicked(int i);
    void colorGroove(TGlyphTrackBar *slider);
    void drawSliderBackground(TGlyphTrackBar *slider, QPainter &canvas, int width, int height, bool &fill);

    // The mixer's signals.
    void lineControlChanged(uint32_t line);
    void reload();
    // The lines destination d puts into the strips: the destination, then its shown sources.
    QList<MixerLine> stripLines(int d) const;

    Mixer &m_mixer;
    bool m_open = false; // a device is open
    QString m_deviceName;
    int m_destinations = 0;
    std::array<TMixerStrip, kStripCount> m_strips {};
    // The line each strip was filled from, as the mixer described it then.
    std::array<std::optional<MixerLine>, kStripCount> m_stripLines {};
    QCursor m_handCursor;
    QImage m_icons; // the image list, 16 x 16 each
    QImage m_digits; // digit set 1 in the display colours
    TBevelPanel *m_btnPnl = nullptr;
    TBevelPanel *m_btnPnl2 = nullptr;
    std::array<TGlyphButton *, 3> m_buttons {};
    QMenu *m_settingsMenu = nullptr;
    QMenu *m_mixerMenu = nullptr;
    QMenu *m_lineMenu = nullptr;
    QActionGroup *m_mixerGroup = nullptr;
    QActionGroup *m_lineGroup = nullptr;
};
