// The main window on a disc image with a virtual clock: the window is the engine's view, so what
// the engine does shows on the real widgets, which the tests find by their names.
#pragma once

#include "disc_test_helpers.h"

#include <QImage>
#include <QList>
#include <QTime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "cddb/cddb_client.h"
#include "core/audio_cd.h"
#include "core/main_window_view.h"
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

class QAction;
class TGlyphButton;
class TTitlePanelView;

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

    // The window's child of type T named `name` (its objectName; none: the only one of its type).
    // A missing one ends the test with a failure that names it.
    template<class T = QWidget> T *child(const QString &name = QString()) const
    {
        if (T *found = form->findChild<T *>(name))
            return found;
        throw std::logic_error(std::string("the main window has no ") + T::staticMetaObject.className()
            + (name.isEmpty() ? std::string() : " named " + name.toStdString()));
    }
    // Named elements the tests use often.
    TGlyphButton *navButton(int tag) const;
    TTitlePanelView *panel(TTitlePanel which) const;
    QString panelText(TTitlePanel which) const;
    // The caption the title bar shows.
    QString caption() const;
    // The item of the system menu with this tag (the items carry their tag).
    QAction *systemMenuItem(int tag) const;
    // Whether navigation button `tag` shows its lamp lit: the lamp in the active button colour.
    bool navLampLit(int tag) const;
    // The lamps of buttons 1 to 3 that show lit, as TTransportLamp bits.
    int transportLamps() const;
    // The whole window as it looks now, at its own size.
    QImage picture() const;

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
