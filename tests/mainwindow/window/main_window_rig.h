// The main window on a disc image with a virtual clock: the window is the engine's view, so what
// the engine does shows on the real widgets.
#pragma once

#include "disc_test_helpers.h"

#include <QList>
#include <QTime>
#include <functional>
#include <memory>

#include "cddb/cddb_client.h"
#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "core/playback_engine.h"
#include "database/disc_loader.h"
#include "database/entry_store.h"
#include "mainwindow/main_form.h"
#include "platform/cd_device.h"
#include "platform/testing/disc_image_writer.h"
#include "platform/testing/fake_notification_area.h"
#include "platform/testing/virtual_clock.h"
#include "settings/settings_record.h"
#include "temp_home.h"

class MainWindowRig
{
public:
    // A disc of these tracks in drive D:, the window in these view flags, on a desktop with or
    // without a notification area; `settings` changes the settings the window is built with.
    explicit MainWindowRig(const QList<ImageTrack> &tracks, uint8_t viewFlags = 0, bool notificationArea = true,
        const std::function<void(TSettings &)> &settings = {});
    // The disc image at `cuePath`, read by the program's own disc loader (with the disc database
    // in the rig's private folders).
    MainWindowRig(const QString &cuePath, uint8_t viewFlags);
    ~MainWindowRig();

    // One main tick after 450 ms of virtual time.
    void tick();
    void run(int ms);
    // Lets the window's timers and events run for a while of real time.
    static void settle(int ms = 0);

    int track() const { return deviceTrack(); }
    int seconds() const { return deviceSeconds(); }
    int mode() const { return deviceMode(); }

    static constexpr int kTickMs = 450;

private:
    void start(const QString &cuePath, uint8_t viewFlags, bool programLoader,
        const std::function<void(TSettings &)> &settings = {});

public:
    TempHome home;
    // What a test sets here answers the window's dialogs; unset, a dialog is not shown.
    TMessagePresenter presenter;
    MessageDialogs messages { [this](
                                  const TMessageRequest &r) { return presenter ? presenter(r) : TMessageAnswer {}; } };
    EntryStore store { messages };
    // Called when queue.cd changed.
    std::function<void()> queueChanged;
    CDDBClient cddb { store, messages,
        { {}, {},
            [this] {
                if (queueChanged)
                    queueChanged();
            },
            {} } };
    FakeNotificationArea notificationArea;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<CdDevice> device;
    TAudioCD disc;
    std::unique_ptr<TVadrelMainForm> form;
    std::unique_ptr<TPlaybackEngine> engine;
    std::unique_ptr<DiscLoader> loader;
};
