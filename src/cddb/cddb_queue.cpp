// AddCDDBJob and the queue file queue.cd.
#include "cddb/cddb_queue.h"

#include <memory>

#include "cddb/cddb_job.h"
#include "cddb/cddb_messages.h"
#include "cddb/cddb_transaction.h"
#include "core/audio_cd.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"

namespace {

// A disc has at most 99 tracks; a damaged queue file must not make a job of millions.
constexpr int kMaxTracks = 99;

const QString kJobKind = QStringLiteral("JobKind");
const QString kTracks = QStringLiteral("Tracks");
const QString kQuery = QStringLiteral("CDDBQuery");
const QString kTitle = QStringLiteral("Title");
const QString kArtist = QStringLiteral("Artist");
const QString kCategory = QStringLiteral("Category");
const QString kExtData = QStringLiteral("ExtData");
const QString kRevision = QStringLiteral("Revision");
const QString kExt = QStringLiteral("Ext");

CDDBServices &services()
{
    static CDDBServices s;
    return s;
}

void queueChanged()
{
    if (services().queueChanged)
        services().queueChanged();
}

CDDBTransaction *transactionForNewJob()
{
    if (CDDBTransaction *run = CDDBTransaction::current())
        return run;
    if (services().createTransaction) {
        if (CDDBTransaction *run = services().createTransaction())
            return run;
    }
    auto *run = new CDDBTransaction();
    run->setCloseWhenDone(true);
    return run;
}

SaveResult openQueue(IniFile &ini)
{
    const QString path = QueueFilePath();
    if (!ini.load(path))
        return { false, ini.errorText() };
    return { true, {} };
}

SaveResult saveQueue(IniFile &ini)
{
    if (!AppPaths::ensureParentDir(ini.path()))
        return { false, QStringLiteral("Cannot create the folder of \"%1\"").arg(ini.path()) };
    return ini.save();
}

void loadSection(const IniFile &ini, const QString &section)
{
    const int kind = ini.readInteger(section, kJobKind, 0);
    const int tracks = std::clamp(ini.readInteger(section, kTracks, 0), 0, kMaxTracks);
    const QString query = ini.readString(section, kQuery, QString());
    if (kind != 1) {
        AddCDDBJob(uint16_t(tracks), section, query, true, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
        return;
    }
    QStringList titles;
    QStringList texts;
    for (int i = 0; i < tracks; ++i) {
        titles.append(ini.readString(section, QString::number(i), QString()));
        texts.append(ini.readString(section, kExt + QString::number(i), QString()));
    }
    AddCDDBJob(uint16_t(tracks), section, query, true, CDDBSubmission, ini.readString(section, kTitle, QString()),
        ini.readString(section, kArtist, QString()), ini.readString(section, kCategory, QString()),
        ini.readString(section, kExtData, QString()), ini.readInteger(section, kRevision, 0), std::move(titles),
        std::move(texts));
}

} // namespace

void SetCDDBServices(CDDBServices s)
{
    services() = std::move(s);
}

const CDDBServices &CDDBServicesInUse()
{
    return services();
}

QString QueueFilePath()
{
    return AppPaths::queueFile();
}

void AddCDDBJob(uint16_t trackCount, const QString &discKey, const QString &query, bool fromQueue, uint8_t kind,
    const QString &title, const QString &artist, const QString &category, const QString &extData, int32_t revision,
    QStringList trackTitles, QStringList trackExt)
{
    auto job = std::make_unique<TCDDBJob>();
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
    if (services().showStatus)
        services().showStatus(QStringLiteral("Accessing the CDDB server..."));
}

void AddDownloadJob(const TAudioCD &disc, const QString &query)
{
    AddCDDBJob(uint16_t(disc.TrackCount()), disc.DiscKey, query, false, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
}

void AddSubmissionJob(const TAudioCD &disc, const QString &query)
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

SaveResult QueueCDDBJob(const TAudioCD &disc, const QString &query, uint8_t kind)
{
    IniFile ini;
    SaveResult result = openQueue(ini);
    if (result) {
        const QString &section = disc.DiscKey;
        ini.eraseSection(section);
        ini.writeInteger(section, kJobKind, kind == CDDBSubmission ? 1 : 0);
        ini.writeInteger(section, kTracks, disc.TrackCount());
        ini.writeString(section, kQuery, query);
        if (kind == CDDBSubmission) {
            ini.writeString(section, kTitle, disc.Title);
            ini.writeString(section, kArtist, disc.Artist);
            ini.writeString(section, kCategory, disc.Category);
            ini.writeString(section, kExtData, disc.Notes);
            ini.writeInteger(section, kRevision, disc.Revision);
            for (int i = 0; i < disc.TrackCount(); ++i)
                ini.writeString(section, QString::number(i), disc.Tracks(i).Name);
            for (int i = 0; i < disc.TrackCount(); ++i)
                ini.writeString(section, kExt + QString::number(i), disc.Tracks(i).Ext);
        }
        result = saveQueue(ini);
    }
    if (!result) {
        ReportQueueSaveFailure(result.error);
        return result;
    }
    queueChanged();
    return result;
}

void RunQueuedJobs(const QString &section)
{
    IniFile ini;
    if (!openQueue(ini))
        return;
    if (!section.isEmpty()) {
        if (ini.sectionExists(section))
            loadSection(ini, section);
        return;
    }
    for (const QString &name : ini.sectionNames())
        loadSection(ini, name);
}

SaveResult RemoveQueuedJob(const QString &discKey)
{
    // Failures here are not shown: the job stays queued and runs again next time.
    IniFile ini;
    SaveResult result = openQueue(ini);
    if (!result)
        return result;
    if (!ini.sectionExists(discKey))
        return { true, {} };
    ini.eraseSection(discKey);
    result = saveQueue(ini);
    if (result)
        queueChanged();
    return result;
}
