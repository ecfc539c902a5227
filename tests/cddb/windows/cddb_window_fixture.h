// What the CDDB window tests share: private XDG folders, a loopback server that plays the CDDB
// server, a CDDB client whose jobs run in the transaction window as the program's do, and the
// scripted replies.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "../../platform/http/loopback_http_server.h"
#include "cddb/cddb_client.h"
#include "cddb/widgets/cddb_form.h"
#include "core/message_dlg.h"
#include "database/entry_store.h"
#include "temp_home.h"

class TCDDBMatchesForm;

class CDDBWindowTest : public ::testing::Test
{
protected:
    CDDBWindowTest();
    ~CDDBWindowTest() override;

    // A download job for a two-track disc with this key.
    void download(const QString &key = QStringLiteral("2C4F1"));
    // A query answered with one match, then its read reply naming `artist` / `title`.
    void scriptDownload(const QByteArray &artist = "Nordlys Ensemble", const QByteArray &title = "Winter Songs");
    static QByteArray readReply(const QByteArray &category, const QByteArray &artist, const QByteArray &title);

    // The window's runner has run every job it has.
    static bool runIdle();
    static bool waitForRun(int timeoutMs = 10000);
    static bool waitForWindowGone(int timeoutMs = 10000);
    static QString statusText();
    static QString rowText(int row, int column);

    // Runs `act` on the matches dialog as soon as it is shown (the dialog runs modally, so the
    // test acts from a timer). `act` must close the dialog. The wait ends with the test, or with
    // stopWaitingForChooser.
    void WhenChooserOpens(std::function<void(TCDDBMatchesForm *)> act);
    void stopWaitingForChooser();

    TempHome home;
    MessageDialogs messages { [](const TMessageRequest &request) {
        ADD_FAILURE() << "unexpected message: " << request.message.toStdString();
        return TMessageAnswer {};
    } };
    EntryStore store { messages };
    std::unique_ptr<CDDBClient> client;
    LoopbackHttpServer server;
    QObject chooserWaits;
    QStringList mainStatuses;
    int driveDiscChanges = 0;
};
