// The run of CDDB jobs: requests, reactions and results.
#include "cddb/cddb_transaction.h"

#include <QPointer>

#include "cddb/cddb_client.h"
#include "cddb/xmcd_record.h"
#include "platform/http_client.h"
#include "settings/settings_record.h"

namespace {

// The run AddCDDBJob hands jobs to, as the transaction window reference is for the window.

QString connectingText()
{
    return QStringLiteral("Connecting to ") + Settings.CDDBServer.text() + QStringLiteral("...");
}

} // namespace

// Takes the words from a copy of the first line, so `lines` is unchanged. "rock 1234abcd Artist /
// Title" sets `category` to "rock" and gives "cddb+read+rock+1234abcd".
QString FirstMatchReadCommand(const QStringList &lines, QString &category)
{
    // The last line is the final ".", so a single line holds no match; `category` is then left as
    // it was.
    if (lines.size() < 2)
        return {};
    QString first = lines.first();
    category = NextWord(first);
    const QString discId = NextWord(first);
    return QStringLiteral("cddb+read+") + category + QLatin1Char('+') + discId;
}

CDDBTransaction::CDDBTransaction(CDDBClient &client, std::unique_ptr<HttpClient> http, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_http(http ? std::move(http) : createHttpClient())
{
    m_client.runMade(this);
    m_http->setAccept(kCDDBAccept);
    m_http->setUserAgent(kCDDBUserAgent);
    m_http->setContentType({});
    connect(m_http.get(), &HttpClient::requestDone, this, &CDDBTransaction::requestDone);
    connect(m_http.get(), &HttpClient::connected, this, &CDDBTransaction::connectedToServer);
}

// The members, m_http among them, are destroyed after this body. Cutting the signals first keeps a
// late one from reaching a run that is already being taken apart.
CDDBTransaction::~CDDBTransaction()
{
    // A request still running is dropped without a result.
    m_http->disconnect(this);
}

int CDDBTransaction::addJob(std::unique_ptr<TCDDBJob> job)
{
    JobRow row;
    row.caption
        = QStringLiteral("%1.  %2").arg(m_rows.size() + 1).arg(JobKindNames[job->Kind == CDDBSubmission ? 1 : 0]);
    row.image = job->Kind == CDDBSubmission ? ImageSubmission : ImageDownload;
    m_rows.append(row);
    m_jobs.push_back(std::move(job));
    // The row and the job are both stored before rowAdded, whose listeners read them by this
    // index. The index is taken now because RunNextJob may close the run and empty the lists.
    const int index = int(m_rows.size()) - 1;
    Q_EMIT rowAdded(index);
    RunNextJob();
    return index;
}

void CDDBTransaction::SetStatus(const QString &text)
{
    m_status = text;
    Q_EMIT statusChanged(text);
}

// JobRunning marks the current job busy and may be repeated with a new text. The other two states
// are final: they also start the next job before returning, so a caller must be done with its job
// by then.
void CDDBTransaction::SetJobResult(JobState state, const QString &text)
{
    if (m_currentJob < 0 || m_currentJob >= jobCount())
        return;
    // Has to be cleared before the RunNextJob call below, which returns at once while a job is
    // busy.
    m_busy = state == JobRunning;
    JobRow &row = m_rows[m_currentJob];
    if (state == JobRunning) {
        row.stateImage = ImageRunning;
    } else {
        row.stateImage = -1;
        row.image = state == JobSucceeded ? ImageSucceeded : ImageFailed;
    }
    row.result = text;
    Q_EMIT rowChanged(m_currentJob);
    if (state == JobRunning)
        return;

    // One failure stays for the whole run: results good, failed, good leave true, false, false.
    m_allOK = m_allOK && state == JobSucceeded;
    const TCDDBJob &finished = runningJob();
    // A queued job that fails is not removed here, so its queue entry outlives the failure.
    if (state == JobSucceeded && finished.FromQueue)
        m_client.RemoveQueuedJob(finished.DiscKey);
    // Comes last because it can close the run, which frees the job `finished` refers to.
    RunNextJob();
}

void CDDBTransaction::RunNextJob()
{
    if (m_busy || m_closed)
        return;
    // m_currentJob stays on the last job once all are done. With 3 jobs it rests at 2 (2 >= 2); a
    // fourth makes the test 2 >= 3, and the run goes on with job 3.
    if (m_currentJob >= jobCount() - 1) {
        Q_EMIT animationRunning(false);
        SetStatus(m_allOK ? QStringLiteral("All jobs finished OK") : QStringLiteral("CDDB transaction error(s) !"));
        Q_EMIT allJobsFinished(m_allOK);
        if (m_allOK && m_closeWhenDone)
            close();
        return;
    }
    Q_EMIT animationRunning(true);
    // Moves on before SetJobResult, which writes to the row of m_currentJob.
    ++m_currentJob;
    SetJobResult(JobRunning, QStringLiteral("Performing..."));
    // The proxy settings are read afresh for every job.
    m_http->setProxy({ Settings.ProxyServer.text(), Settings.ProxyPort.text(), Settings.ProxyUserName.text(),
        Settings.ProxyUserPass.text() });
    if (runningJob().Kind == CDDBSubmission)
        StartSubmission();
    else
        StartQuery();
}

void CDDBTransaction::sendGet(CDDBRequest kind, const QString &command)
{
    // Set before the request goes out, since connectedToServer and requestDone go by this kind.
    m_request = kind;
    SetStatus(connectingText());
    m_http->setServer(Settings.CDDBServer.text());
    m_http->Get(CommandTarget(command, m_hello));
}

void CDDBTransaction::StartQuery()
{
    // Kept in a member because the read that follows a query sends the same hello. It holds the
    // protocol level, so it is rebuilt whenever a query is sent.
    m_hello = BuildHello(Settings.EMail.text(), m_protocolLevel);
    sendGet(CDDBRequest::Query, runningJob().Query);
}

void CDDBTransaction::StartRead(const QString &readCommand)
{
    sendGet(CDDBRequest::Read, readCommand);
}

void CDDBTransaction::StartSubmission()
{
    const TCDDBJob &job = runningJob();
    const QByteArray category = job.Category.toUtf8();
    const QByteArray discId = JobDiscID(job).toUtf8();
    const QByteArray email = Settings.EMail.bytes().c_str();
    // Values that would end a header line early are never sent.
    if (!isSafeHttpText(category) || !isSafeHttpText(discId) || !isSafeHttpText(email)) {
        // A final result, so the next job may already have sent its own request when this returns.
        // Going on from here would send a second one over it.
        SetJobResult(JobFailed,
            QStringLiteral("Failed: the category, disc id or e-mail address holds characters that cannot be sent"));
        return;
    }
    const QByteArray body = SubmissionBody(SubmissionText(job));
    const QList<QByteArray> headers = {
        "Category: " + category,
        "Discid: " + discId,
        "User-Email: " + email,
        "Submit-Mode: submit",
        "X-Cddbd-Note: Vadrel Studio web site: " + kProductWebPage.toUtf8(),
    };
    m_request = CDDBRequest::Submission;
    SetStatus(connectingText());
    m_http->setServer(Settings.CDDBServer.text());
    m_http->Post(kCDDBSubmitPath, headers, body);
}

void CDDBTransaction::connectedToServer()
{
    switch (m_request) {
    case CDDBRequest::Query:
        SetStatus(QStringLiteral("Retrieving CD..."));
        break;
    case CDDBRequest::Read:
        SetStatus(QStringLiteral("Downloading CD data..."));
        break;
    case CDDBRequest::Submission:
        SetStatus(QStringLiteral("Submitting CD data..."));
        break;
    case CDDBRequest::None:
        break;
    }
}

void CDDBTransaction::requestDone(const HttpResult &result)
{
    if (m_closed || m_currentJob < 0 || m_currentJob >= jobCount())
        return;
    const CDDBReaction reaction = ClassifyReply(result, m_request, m_protocolLevel);
    // m_request is left as it is, so the answer still awaited is judged by the right kind.
    if (reaction.kind == CDDBReaction::Ignore)
        return;
    // Cleared before the reaction, not after it: several cases below send a new request, and a
    // later reset would wipe out its kind.
    m_request = CDDBRequest::None;

    TCDDBJob &job = runningJob();
    switch (reaction.kind) {
    case CDDBReaction::Ignore:
        break;
    case CDDBReaction::Fail:
        SetJobResult(JobFailed, reaction.text);
        break;
    case CDDBReaction::LowerLevel:
        // Running is not a final state, so the same job stays current while its query is sent
        // again one level lower. Nothing raises the level again, so later jobs of the run start
        // from the lowered one.
        SetJobResult(JobRunning, reaction.text);
        --m_protocolLevel;
        StartQuery();
        break;
    case CDDBReaction::SendRead:
        job.Category = reaction.category;
        StartRead(QStringLiteral("cddb+read+") + reaction.category + QLatin1Char('+') + reaction.discId);
        break;
    case CDDBReaction::ChooseMatch: {
        // The chooser writes to a local copy because closing the run while it is open frees the
        // job.
        QString category = job.Category;
        // The chooser may be a modal dialog: the run can be closed while it is open.
        QPointer<CDDBTransaction> self(this);
        const QString readCommand
            = m_chooser ? m_chooser(reaction.lines, category) : FirstMatchReadCommand(reaction.lines, category);
        // `self` is tested first: m_closed may not be read once the object is gone.
        if (!self || m_closed)
            return;
        if (readCommand.isEmpty()) {
            // A skip counts as a failure, so the run no longer ends as all OK.
            SetJobResult(JobFailed, QStringLiteral("Skipped by user"));
        } else {
            runningJob().Category = SanitizeServerText(category);
            StartRead(readCommand);
        }
        break;
    }
    case CDDBReaction::StoreEntry: {
        const StoreResult stored = m_client.ApplyDownloadedEntry(job, reaction.lines);
        if (stored.ok)
            SetJobResult(JobSucceeded, QStringLiteral("Success"));
        else
            SetJobResult(JobFailed, QStringLiteral("Failed (not stored): ") + stored.error);
        break;
    }
    case CDDBReaction::Submitted:
        SetJobResult(JobSucceeded, reaction.text);
        break;
    }
}

void CDDBTransaction::close()
{
    if (m_closed)
        return;
    // Set before anything is signalled, so a listener that calls close() again returns at once.
    m_closed = true;
    m_client.runClosed(this);
    // Disconnected before Abort, so that ending the request cannot come back through requestDone.
    m_http->disconnect(this);
    m_http->Abort();
    m_request = CDDBRequest::None;
    m_busy = false;
    Q_EMIT animationRunning(false);
    Q_EMIT closing();
    // The lists are emptied after closing() is emitted, so its listeners can still read the jobs
    // and rows.
    m_jobs.clear();
    m_rows.clear();
    m_currentJob = -1;
    // Deletion waits for the event loop because close() can be called from inside this object's
    // own methods, as RunNextJob does.
    deleteLater();
}
