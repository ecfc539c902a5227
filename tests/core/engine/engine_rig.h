// A playback engine on a disc image with a virtual clock: a whole disc plays in milliseconds.
// The window is a recorder of what the engine shows.
#pragma once

#include "disc_test_helpers.h"

#include <QStringList>
#include <memory>

#include "core/audio_cd.h"
#include "core/main_window_view.h"
#include "core/message_dlg.h"
#include "core/playback_engine.h"
#include "platform/cd_device.h"
#include "platform/testing/disc_image_writer.h"
#include "platform/testing/virtual_clock.h"
#include "temp_home.h"

class DiscLoader;
class EntryStore;

class RecordingView : public TMainWindowView
{
public:
    void showPanelText(TTitlePanel panel, const QString &text, bool fade) override;
    void setCaption(const QString &caption) override { this->caption = caption; }
    void setApplicationTitle(const QString &title) override { applicationTitle = title; }
    void redrawDisplay(const TDisplayValues &values, bool blink, bool) override
    {
        display = values;
        blinkActive = blink;
        ++redraws;
    }
    void setTransportLamps(int lamps) override { this->lamps = lamps; }
    void setTrayTip(const QString &text) override { trayTip = text; }
    void showDiscProperties(bool playlistPage) override { propertiesOpened += playlistPage ? 2 : 1; }

    QString discTitle;
    QString trackTitle;
    QStringList discTitleHistory; // every text shown in the disc title panel
    QStringList fadedRestores;
    QString caption;
    QString applicationTitle;
    QString trayTip;
    TDisplayValues display;
    bool blinkActive = false;
    int redraws = 0;
    int lamps = -1;
    int propertiesOpened = 0;
};

class EngineRig
{
public:
    enum class Time { Virtual, RealWithSound };
    explicit EngineRig(const QList<ImageTrack> &tracks, Time time = Time::Virtual);
    ~EngineRig();

    // Lets the virtual time run, one main tick every 450 ms.
    void run(int ms);
    // Runs ticks until `done` holds or the virtual time is up; false on time-out.
    template<class Condition> bool runUntil(Condition done, int maxMs = 600000)
    {
        for (int t = 0; t < maxMs; t += kTickMs) {
            if (done())
                return true;
            tick();
        }
        return done();
    }
    void tick();

    int track() const { return deviceTrack(); }
    int seconds() const { return deviceSeconds(); }
    int mode() const { return deviceMode(); }

    static constexpr int kTickMs = 450;

    TempHome home;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(); // unused in real time
    bool realTime = false;
    std::unique_ptr<CdDevice> device;
    TAudioCD disc;
    RecordingView view;
    MessageDialogs messages;
    std::unique_ptr<EntryStore> store;
    std::unique_ptr<TPlaybackEngine> engine;
    std::unique_ptr<DiscLoader> loader;
};
