// The player's CDDB client: handing CDDB jobs to the run that performs them, storing what a
// download brings, and the queue of jobs parked in queue.cd for later (one section per disc, named
// by its DiscKey). The program makes one client and gives it what it needs of the rest of the
// player; the commands of the windows reach it through the reference they are given.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/safe_file.h"

class CDDBTransaction;
class EntryStore;
class IniFile;
class MessageDialogs;
class TAudioCD;
struct TCDDBJob;

// The result of storing a downloaded entry: ok, or the reason why nothing was stored.
struct StoreResult
{
    bool ok = false;
    QString error;
};

class CDDBClient
{
public:
    // What the jobs need from the rest of the program. Every member may be left empty.
    struct Services
    {
        // Makes the run that the next jobs go to (the transaction window's). Empty: a run without
        // a window that frees itself after a fully successful run.
        std::function<CDDBTransaction *(CDDBClient &client)> createTransaction;
        // The main window's two-second status message.
        std::function<void(const QString &text)> showStatus;
        // queue.cd changed: the database window reloads its queue page.
        std::function<void()> queueChanged;
        // A download changed the disc in the drive: the main window shows its new titles.
        std::function<void()> currentDiscChanged;
    };

    CDDBClient(EntryStore &store, MessageDialogs &messages, Services services = {});

    // Appends a job to the current run (making one when there is none) and lets it run.
    // `revision` is the disc's stored revision; the job submits it plus one.
    void AddCDDBJob(uint16_t trackCount, const QString &discKey, const QString &query, bool fromQueue, uint8_t kind,
        const QString &title, const QString &artist, const QString &category, const QString &extData, int32_t revision,
        QStringList trackTitles, QStringList trackExt);
    // The download job of a disc: its track count, DiscKey and query text.
    void AddDownloadJob(const TAudioCD &disc, const QString &query);
    // The submission job of a disc, with its texts, revision and every track's name and text.
    void AddSubmissionJob(const TAudioCD &disc, const QString &query);

    // True when the disc can be submitted; otherwise shows the refusal as an error and returns
    // false. The submission and queue-for-submission commands call it before they create a job.
    bool CheckSubmissionFields(const TAudioCD &disc);

    // Builds the disc of `job` from a read reply, updates `CD` when it is that disc, and writes
    // the entry to the disc database.
    StoreResult ApplyDownloadedEntry(const TCDDBJob &job, const QStringList &lines);

    // Writes the job of `disc` into queue.cd, replacing any job the disc had there. A failed save
    // leaves the file as it was, tells the user and returns the reason.
    SaveResult QueueCDDBJob(const TAudioCD &disc, const QString &query, uint8_t kind);
    // Adds the job of one section (or of every section, in file order, when `section` is empty)
    // to the current run. The file is not changed.
    void RunQueuedJobs(const QString &section = QString());
    // Erases the disc's section; a missing section is no error.
    SaveResult RemoveQueuedJob(const QString &discKey);

    // The run that AddCDDBJob feeds: the first one made for this client and not yet closed;
    // nullptr when none.
    CDDBTransaction *currentRun() const;
    // A run tells its client when it is made and when it is closed.
    void runMade(CDDBTransaction *run);
    void runClosed(CDDBTransaction *run);

private:
    CDDBTransaction *transactionForNewJob();
    void loadQueueSection(const IniFile &ini, const QString &section);
    void queueChanged();

    EntryStore &m_store;
    MessageDialogs &m_messages;
    Services m_services;
    QPointer<CDDBTransaction> m_current;
};

QString QueueFilePath();
