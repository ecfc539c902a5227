// The road of an unknown disc: the disc is read from the drive, is not in the disc database, and
// with automatic download on its description comes from the CDDB server through the transaction
// window into cdplayer.ini and onto the disc in the drive.
#include <QFile>

#include "cddb/cddb_client.h"
#include "cddb_window_fixture.h"
#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/player_view.h"
#include "core/time_format.h"
#include "database/disc_loader.h"
#include "database/entry_store.h"
#include "fake_cd_device.h"
#include "settings/settings_record.h"

namespace {

class UnknownDiscTest : public CDDBWindowTest
{
protected:
    UnknownDiscTest()
    {
        // Two audio tracks at 2 s and 3:48, lead-out at 11:49: disc id 0e02c302, key "FF".
        device.startFrames = { 150, 17100 };
        device.leadOutFrames = 53175;
        device.audio = { true, true };
        device.identity = QStringLiteral("255");
        CDDevice = &device;
        DeviceOpened = true;
        CD = &disc;
    }
    ~UnknownDiscTest() override
    {
        CDDevice = nullptr;
        DeviceOpened = false;
        CD = nullptr;
    }

    FakeCdDevice device;
    TAudioCD disc;
    TNullPlayerView view;
    // The program's wiring of the unknown-disc download.
    DiscLoader loader { store, messages, view,
        { {}, {}, {}, [this](int tracks, const QString &key, const QString &query) {
             client->AddCDDBJob(uint16_t(tracks), key, query, false, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
         } } };
};

TEST_F(UnknownDiscTest, IsDownloadedStoredAndShown)
{
    Settings.AutoDownloadUnknown = true;
    Settings.AskBeforeDownload = false;
    scriptDownload("Nordlys Ensemble", "Winter Songs");
    QStringList windowStatuses;
    int shownTitles = 0;
    CDDBClient::Services services;
    services.createTransaction = &CreateCDDBForm;
    services.showStatus = [this](const QString &text) { mainStatuses.append(text); };
    services.currentDiscChanged = [&] {
        // What the main window shows when told that the disc changed.
        if (CD && CD->Title == QStringLiteral("Winter Songs") && CD->Tracks(1).Name == QStringLiteral("Harbour Lights"))
            ++shownTitles;
    };
    client = std::make_unique<CDDBClient>(store, messages, services);

    ASSERT_TRUE(loader.LoadFromDevice(disc));
    EXPECT_EQ(disc.DiscKey, QStringLiteral("FF"));
    ASSERT_NE(CDDBForm, nullptr) << "the unknown disc went to the transaction window";
    QPointer<TCDDBForm> form = CDDBForm;
    EXPECT_TRUE(form->isVisible());
    QObject::connect(form->Transaction(), &CDDBTransaction::statusChanged,
        [&](const QString &text) { windowStatuses.append(text); });
    EXPECT_EQ(mainStatuses, QStringList { QStringLiteral("Accessing the CDDB server...") });

    ASSERT_TRUE(waitUntil([&] { return !form; }, 10000)) << "the window closes itself";
    ASSERT_FALSE(windowStatuses.isEmpty());
    EXPECT_EQ(windowStatuses.last(), QStringLiteral("All jobs finished OK"));
    EXPECT_TRUE(windowStatuses.contains(QStringLiteral("Downloading CD data...")));

    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].startsWith(
        "GET /~cddb/cddb.cgi?cmd=cddb+query+0e02c302+2+150+17100+709&hello=tester+example.org+Vadrel_Studio+1.2"
        "&proto=4 HTTP/1.0\r\n"));

    TAudioCD stored;
    stored.DiscKey = QStringLiteral("FF");
    ASSERT_TRUE(store.ReadEntry(stored)) << "the entry is in cdplayer.ini";
    EXPECT_EQ(stored.Artist, QStringLiteral("Nordlys Ensemble"));
    EXPECT_EQ(stored.Title, QStringLiteral("Winter Songs"));
    EXPECT_EQ(stored.Category, QStringLiteral("rock"));
    ASSERT_EQ(stored.TrackCount(), 2);
    EXPECT_EQ(stored.Tracks(0).Name, QStringLiteral("Fjord"));

    EXPECT_EQ(disc.Artist, QStringLiteral("Nordlys Ensemble"));
    EXPECT_EQ(disc.Title, QStringLiteral("Winter Songs"));
    EXPECT_EQ(disc.Tracks(0).Name, QStringLiteral("Fjord"));
    EXPECT_EQ(disc.Tracks(1).Name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(disc.Revision, 2);
    EXPECT_EQ(shownTitles, 1);
}

} // namespace
