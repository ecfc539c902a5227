/*
 * Builds a complete player around a disc image and gives tests the means to drive and inspect it.
 * Both constructors end in start(), which resets the global settings, points the globals CDDevice
 * and CD at this rig's members, then creates form, engine and loader and opens the device. Because
 * of those globals only one rig can be in use at a time. Playback time moves only through tick()
 * and run(), while settle() spends real time on Qt events. The remaining methods read the state
 * back from the widgets, not from the engine.
 */
#include "main_window_rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <gtest/gtest.h>

#include "core/cd_operations.h"
#include "core/player_view.h"
#include "database/disc_loader.h"
#include "mainwindow/display_pictures.h"
#include "mainwindow/display_widgets.h"
#include "mainwindow/title_bar.h"
#include "platform/testing/image_cd_device.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_button.h"

namespace {

// The track table of the disc in the device, with names.
void readDisc(TAudioCD &disc, TPlayerView &view)
{
    disc.Clear();
    int count = 0;
    if (!CDDevice->trackCount(count))
        return;
    // Positions and the last track's length are decoded as minutes and seconds below, so the
    // format must stay MSF until trackLength() has been read.
    CDDevice->setTimeFormat(CdTimeFormat::MSF);
    uint32_t first = 0;
    for (int t = 1; t <= count; ++t) {
        uint32_t msf = 0;
        CDDevice->trackPosition(t, msf);
        const uint32_t start = msfMinutes(msf) * 60 + msfSeconds(msf);
        // Starts count from the first track: positions 0:02 and 0:22 give Start 0 and 20, and so a
        // Length of 20 for the first track.
        if (t == 1)
            first = start;
        TTrack &track = disc.AddTrack();
        track.Start = uint16_t(start - first);
        track.IsAudio = CDDevice->trackIsAudio(t).value_or(false);
        track.Name = QStringLiteral("Track %1").arg(t);
    }
    uint32_t lastLength = 0;
    CDDevice->trackLength(count, lastLength);
    CDDevice->setTimeFormat(CdTimeFormat::TMSF);
    for (int t = 0; t + 1 < count; ++t)
        disc.Tracks(t).Length = uint16_t(disc.Tracks(t + 1).Start - disc.Tracks(t).Start);
    disc.Tracks(count - 1).Length = uint16_t(msfMinutes(lastLength) * 60 + msfSeconds(lastLength));
    disc.UpdateTotals();
    disc.DiscKey = QStringLiteral("1234ABCD");
    disc.Artist = QStringLiteral("Test Artist");
    disc.Title = QStringLiteral("Test Disc");
    disc.Described = true;
    view.updateDriveIcon();
}

} // namespace

MainWindowRig::MainWindowRig(const QList<ImageTrack> &tracks, uint8_t viewFlags, bool notificationArea,
    const std::function<void(TSettings &)> &settings)
    : notificationArea(notificationArea)
{
    QString error;
    const QString cue = home.path() + QStringLiteral("/disc.cue");
    const auto image = writeCueBinImage(cue, tracks, &error);
    // A failed write is only recorded here; start() still runs with the path.
    EXPECT_TRUE(image.has_value()) << qPrintable(error);
    start(cue, viewFlags, false, settings);
}

MainWindowRig::MainWindowRig(const QString &cuePath, uint8_t viewFlags)
{
    start(cuePath, viewFlags, true);
}

void MainWindowRig::start(
    const QString &cuePath, uint8_t viewFlags, bool programLoader, const std::function<void(TSettings &)> &settings)
{
    Settings = TSettings {};
    Settings.DriveLetter = 'D';
    Settings.ViewFlags = viewFlags;
    Settings.Animation = false;
    Settings.Transition = false;
    // Runs after the defaults above, so it can override them, and before the form is built, so the
    // form starts with the result.
    if (settings)
        settings(Settings);
    resetPlaybackState();
    device = createImageCdDevice({ cuePath }, clock);
    CDDevice = device.get();
    CD = &disc;
    const CdDriveSource drives = [cuePath] { return CdDriveTable({}, { cuePath }); };
    form = std::make_unique<TVadrelMainForm>(notificationArea, messages, cddb, drives);
    // A fixed time of day keeps the system time display the same in each run.
    form->currentTime = [] { return QTime(12, 34, 56); };
    engine = std::make_unique<TPlaybackEngine>(*form, messages, drives);
    loader = std::make_unique<DiscLoader>(store, messages, *engine);
    // The hook must be in place before OpenCDDevice() below, after which the disc is expected to
    // be described.
    if (programLoader)
        engine->loadDisc = [this] { loader->LoadFromDevice(disc); };
    else
        engine->loadDisc = [this] { readDisc(disc, *engine); };
    form->attachEngine(engine.get());
    CDDevice->configure(QStringLiteral("D:"));
    EXPECT_TRUE(engine->cd().OpenCDDevice());
    EXPECT_TRUE(disc.Described);
}

MainWindowRig::~MainWindowRig()
{
    // The form goes while the engine attached to it still exists, and the loader before the engine
    // it refers to.
    engine->stopTimers();
    form.reset();
    loader.reset();
    engine.reset();
    releasePlayer();
}

void MainWindowRig::tick()
{
    clock->advanceMs(kTickMs);
    engine->MainTick();
}

void MainWindowRig::run(int ms)
{
    // Rounds up to whole ticks: run(1000) makes three, which is 1350 ms of virtual time; run(0)
    // makes none.
    for (int t = 0; t < ms; t += kTickMs)
        tick();
}

void MainWindowRig::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The body runs before the check, so settle(0) still handles events once.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (timer.elapsed() < ms);
}

TGlyphButton *MainWindowRig::navButton(int tag) const
{
    return child<TGlyphButton>(QStringLiteral("NavButton%1").arg(tag));
}

TTitlePanelView *MainWindowRig::panel(TTitlePanel which) const
{
    return child<TTitlePanelView>(
        which == TTitlePanel::DiscTitle ? QStringLiteral("CDTitlePanel") : QStringLiteral("TrackNamePanel"));
}

QString MainWindowRig::panelText(TTitlePanel which) const
{
    return panel(which)->text();
}

QString MainWindowRig::caption() const
{
    return child<TMainTitleBar>(QStringLiteral("TitleBar"))->caption();
}

QAction *MainWindowRig::systemMenuItem(int tag) const
{
    for (QAction *a : child<QMenu>(QStringLiteral("SystemPM"))->actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == tag)
            return a;
    throw std::logic_error("the system menu has no item " + std::to_string(tag));
}

bool MainWindowRig::navLampLit(int tag) const
{
    const QImage &glyph = navButton(tag)->Glyph();
    // Alpha is forced to opaque on both sides, so only the colour is compared. One matching pixel
    // in the lamp area is enough.
    const QRgb lit = rgbOfColor(Settings.ActiveButtonColor) | 0xFF000000u;
    const QRect lamp = kNavLampArea.intersected(glyph.rect());
    for (int y = lamp.top(); y <= lamp.bottom(); ++y)
        for (int x = lamp.left(); x <= lamp.right(); ++x)
            if ((glyph.pixel(x, y) | 0xFF000000u) == lit)
                return true;
    return false;
}

int MainWindowRig::transportLamps() const
{
    int lamps = tlNone;
    for (const auto &[tag, lamp] : { std::pair { 1, tlStop }, std::pair { 2, tlPlay }, std::pair { 3, tlPause } })
        if (navLampLit(tag))
            lamps |= lamp;
    return lamps;
}

QImage MainWindowRig::picture() const
{
    QImage image(form->size(), QImage::Format_RGB32);
    // A new QImage has undefined contents; the fill makes whatever the form leaves unpainted
    // black.
    image.fill(Qt::black);
    form->render(&image);
    return image;
}
