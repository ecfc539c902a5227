// The run of CDDB jobs: the job list, the request of the current job, the reactions to the
// server's replies and the result of every job. The transaction window shows one of these and
// drives it; without a window (no display wanted, or before the window exists) it runs alone with
// the same states and result texts.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "cddb/cddb_job.h"
#include "cddb/cddb_protocol.h"

class CDDBClient;
class HttpClient;
struct HttpResult;

class CDDBTransaction : public QObject
{
    Q_OBJECT
public:
    enum JobState {
        JobRunning = 0,
        JobSucceeded = 1,
        JobFailed = 2,
    };
    // Images of the job list rows.
    enum {
        ImageRunning = 0,
        ImageSucceeded = 1,
        ImageFailed = 2,
        ImageDownload = 3,
        ImageSubmission = 4,
    };
    struct JobRow
    {
        QString caption; // "1.  CD Downloading"
        int image = ImageDownload;
        int stateImage = -1; // ImageRunning while the job runs, else none
        QString result;
    };
    // Shows the matches of a multiple reply (the lines after the status line, with the final "."
    // line) and returns the read command of the chosen one, or an empty text to skip; `category`
    // becomes the chosen one's.
    using MatchChooser = std::function<QString(const QStringList &lines, QString &category)>;

    // The jobs' results go through `client` (stored entries, the queue file). Without an HTTP
    // client, the program's is made.
    explicit CDDBTransaction(CDDBClient &client, std::unique_ptr<HttpClient> http = {}, QObject *parent = nullptr);
    ~CDDBTransaction() override;

    // Appends a row and the job, then RunNextJob; returns the row's index.
    int addJob(std::unique_ptr<TCDDBJob> job);

    void SetStatus(const QString &text);
    void SetJobResult(JobState state, const QString &text);
    void RunNextJob();
    void StartQuery();
    void StartRead(const QString &readCommand);
    void StartSubmission();

    // Ends all work at once: the running request is dropped with its connection and gives no
    // result, the jobs are freed, and the object deletes itself once control is back in the event
    // loop. The client no longer feeds it.
    void close();
    bool isClosed() const { return m_closed; }

    void setMatchChooser(MatchChooser chooser) { m_chooser = std::move(chooser); }
    // Alone, without a window: close as soon as a run ends with every job done well.
    void setCloseWhenDone(bool on) { m_closeWhenDone = on; }

    int jobCount() const { return int(m_jobs.size()); }
    const TCDDBJob &job(int index) const { return *m_jobs[size_t(index)]; }
    const JobRow &row(int index) const { return m_rows[index]; }
    int currentJob() const { return m_currentJob; }
    bool busy() const { return m_busy; }
    bool allOK() const { return m_allOK; }
    int protocolLevel() const { return m_protocolLevel; }
    QString hello() const { return m_hello; }
    QString status() const { return m_status; }
    CDDBRequest requestKind() const { return m_request; }
    HttpClient &httpClient() { return *m_http; }

Q_SIGNALS:
    void rowAdded(int index);
    void rowChanged(int index);
    void statusChanged(const QString &text);
    // The busy animation runs while jobs run.
    void animationRunning(bool running);
    // Every job has been run; the window closes itself a second later when all went well.
    void allJobsFinished(bool allOK);
    void closing();

private:
    void requestDone(const HttpResult &result);
    void connectedToServer();
    void sendGet(CDDBRequest kind, const QString &command);
    TCDDBJob &runningJob() { return *m_jobs[size_t(m_currentJob)]; }

    CDDBClient &m_client;
    std::unique_ptr<HttpClient> m_http;
    std::vector<std::unique_ptr<TCDDBJob>> m_jobs;
    QList<JobRow> m_rows;
    int m_currentJob = -1;
    bool m_busy = false;
    bool m_allOK = true;
    int m_protocolLevel = kMaxProtocolLevel;
    QString m_hello;
    QString m_status;
    CDDBRequest m_request = CDDBRequest::None;
    MatchChooser m_chooser;
    bool m_closeWhenDone = false;
    bool m_closed = false;
};

// The read command of the first match, as a run without a chooser (or with automatic selection)
// takes it: "cddb+read+" category "+" disc id from the first line; empty with fewer than two lines.
QString FirstMatchReadCommand(const QStringList &lines, QString &category);
