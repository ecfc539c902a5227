// The CDDB client: jobs into runs, and the refusal of submissions that lack their texts.
#include "cddb/cddb_client.h"

#include <memory>

#include "cddb/cddb_job.h"
#include "cddb/cddb_messages.h"
#include "cddb/cddb_transaction.h"
#include "core/audio_cd.h"
#include "core/message_dlg.h"

// Turns requests for downloads and submissions into TCDDBJob records and hands them to a run that
// performs them. AddDownloadJob and AddSubmissionJob reduce a disc to the arguments of AddCDDBJob,
// which fills the record and passes it to the run picked by transactionForNewJob. m_current is the
// run that further jobs join; runMade sets it and runClosed clears it. The store and the message
// dialogs are held by reference, so both must outlive the client.
CDDBClient::CDDBClient(EntryStore &store, MessageDialogs &messages, Services services)
    : m_store(store)
    , m_messages(messages)
    , m_services(std::move(services))
{ }

CDDBTransaction *CDDBClient::currentRun() const
{
    return m_current;
}

void CDDBClient::runMade(CDDBTransaction *run)
{
    // The first run keeps its place: one made while another is current does not take over new
    // jobs.
    if (!m_current)
        m_current = run;
}

void CDDBClient::runClosed(CDDBTransaction *run)
{
    // Closing a run that is not the current one must leave the current one in place.
    if (m_current == run)
        m_current = nullptr;
}

CDDBTransaction *CDDBClient::transactionForNewJob()
{
    if (CDDBTransaction *run = currentRun())
        return run;
    if (m_services.createTransaction) {
        if (CDDBTransaction *run = m_services.createTransaction(*this))
            return run;
    }
    // The pointer is not stored here, because m_current is set through runMade alone.
    auto *run = new CDDBTransaction(*this);
    run->setCloseWhenDone(true);
    return run;
}

void CDDBClient::AddCDDBJob(uint16_t trackCount, const QString &discKey, const QString &query, bool fromQueue,
    uint8_t kind, const QString &title, const QString &artist, const QString &category, const QString &extData,
    int32_t revision, QStringList trackTitles, QStringList trackExt)
{
    auto job = std::make_unique<TCDDBJob>();
    // A kind other than CDDBSubmission becomes a download, so the record holds one of the two
    // known values.
    job->Kind = kind == CDDBSubmission ? CDDBSubmission : CDDBDownload;
    job->TrackCount = trackCount;
    job->DiscKey = discKey;
    job->Query = query;
    job->FromQueue = fromQueue;
    job->Title = title;
    job->Artist = artist;
    job->Category = category;
    job->ExtData = extData;
    // The stored revision is never beyond the 32-bit range; one past its top stays at the top.
    job->Revision = revision == INT32_MAX ? revision : revision + 1;
    job->TrackTitles = std::move(trackTitles);
    job->TrackExt = std::move(trackExt);

    transactionForNewJob()->addJob(std::move(job));
    if (m_services.showStatus)
        m_services.showStatus(QStringLiteral("Accessing the CDDB server..."));
}

void CDDBClient::AddDownloadJob(const TAudioCD &disc, const QString &query)
{
    AddCDDBJob(uint16_t(disc.TrackCount()), disc.DiscKey, query, false, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
}

void CDDBClient::AddSubmissionJob(const TAudioCD &disc, const QString &query)
{
    QStringList titles;
    QStringList texts;
    for (int i = 0; i < disc.TrackCount(); ++i) {
        titles.append(disc.Tracks(i).Name);
        texts.append(disc.Tracks(i).Ext);
    }
    AddCDDBJob(uint16_t(disc.TrackCount()), disc.DiscKey, query, false, CDDBSubmission, disc.Title, disc.Artist,
        disc.Category, disc.Notes, disc.Revision, std::move(titles), std::move(texts));
}

bool CDDBClient::CheckSubmissionFields(const TAudioCD &disc)
{
    const QString refusal = SubmissionRefusalText(disc);
    if (refusal.isEmpty())
        return true;
    m_messages.ShowMessageDlg(refusal, mtError, { mbOK });
    return false;
}
