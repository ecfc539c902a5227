// The shared fixture of the CDDB window tests.
#include "cddb_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "cddb/cddb_client.h"
#include "cddb/widgets/cddb_matches_form.h"
#include "core/audio_cd.h"
#include "core/message_dlg.h"
#include "database/entry_store.h"
#include "settings/settings_record.h"
#include "toolkit/window_helpers.h"

// The members exist before this body runs, so the server can already give its address and the
// store is there for the client. The client comes last, when the settings and cdplayer.ini are in
// place.
CDDBWindowTest::CDDBWindowTest()
{
    Settings = defaultSettings();
    Settings.CDDBServer = server.address();
    Settings.EMail = "tester@example.org";
    CD = nullptr;
    EXPECT_TRUE(CreateCdplayerIni().ok);
    // Jobs open the real transaction window, while status texts and disc changes are only recorded
    // for the tests to check.
    client = std::make_unique<CDDBClient>(store, messages,
        CDDBClient::Services { &CreateCDDBForm, [this](const QString &text) { mainStatuses.append(text); }, {},
            [this] { ++driveDiscChanges; } });
}

CDDBWindowTest::~CDDBWindowTest()
{
    // The order matters: waiting timers go first, then a window left over from a failed or skipped
    // run, while the client and store it may use still exist.
    stopWaitingForChooser();
    if (CDDBForm)
        delete CDDBForm;
    // No event loop runs here, so objects given to deleteLater must be deleted explicitly before
    // the members go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CD = nullptr;
}

void CDDBWindowTest::download(const QString &key)
{
    // The query names the disc id, 2 tracks, their start frames 150 and 17100, and the length of
    // 709 seconds.
    client->AddCDDBJob(
        2, key, QStringLiteral("cddb+query+0e02c302+2+150+17100+709"), false, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
}

QByteArray CDDBWindowTest::readReply(const QByteArray &category, const QByteArray &artist, const QByteArray &title)
{
    return "210 " + category
        + " 0e02c302 CD database entry follows (until terminating `.')\r\n"
          "# xmcd\r\n"
          "# Revision: 2\r\n"
          "DISCID=0e02c302\r\n"
          "DTITLE="
        + artist + " / " + title
        + "\r\n"
          "TTITLE0=Fjord\r\n"
          "TTITLE1=Harbour Lights\r\n"
          "EXTD=\r\n"
          "PLAYORDER=\r\n"
          ".\r\n";
}

void CDDBWindowTest::scriptDownload(const QByteArray &artist, const QByteArray &title)
{
    // Code 200 carries its one match in the status line, so no list follows and no chooser opens.
    server.enqueue("200 rock 0e02c302 " + artist + " / " + title + "\r\n");
    server.enqueue(readReply("rock", artist, title));
}

bool CDDBWindowTest::runIdle()
{
    const CDDBTransaction *run = CDDBForm ? CDDBForm->Transaction() : nullptr;
    // The job index is zero-based: with two jobs, a pause after the first has index 0, not 1, and
    // does not count as done. A window without jobs is not idle either.
    return run && !run->busy() && run->jobCount() > 0 && run->currentJob() == run->jobCount() - 1;
}

bool CDDBWindowTest::waitForRun(int timeoutMs)
{
    return waitUntil([] { return runIdle(); }, timeoutMs);
}

bool CDDBWindowTest::waitForWindowGone(int timeoutMs)
{
    return waitUntil([] { return CDDBForm == nullptr; }, timeoutMs);
}

QString CDDBWindowTest::statusText()
{
    return CDDBForm ? CDDBForm->pnlStatus->text() : QString();
}

QString CDDBWindowTest::rowText(int row, int column)
{
    if (!CDDBForm)
        return {};
    const QTreeWidgetItem *item = CDDBForm->LV->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CDDBWindowTest::WhenChooserOpens(std::function<void(TCDDBMatchesForm *)> act)
{
    auto *timer = new QTimer(&chooserWaits);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TCDDBMatchesForm *>(w);
            if (dialog && dialog->isVisible()) {
                // Stopped before acting, so that events processed during `act` cannot start it a
                // second time.
                timer->stop();
                timer->deleteLater();
                act(dialog);
                return;
            }
        }
    });
    timer->start();
}

void CDDBWindowTest::stopWaitingForChooser()
{
    qDeleteAll(chooserWaits.children());
}
