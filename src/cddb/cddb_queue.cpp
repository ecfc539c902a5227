// The queue file queue.cd of the CDDB client.
#include "cddb/cddb_client.h"
#include "cddb/cddb_job.h"
#include "cddb/cddb_messages.h"
#include "core/audio_cd.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"

namespace {

// A disc has at most 99 tracks; a damaged queue file must not make a job of millions.
constexpr int kMaxTracks = 99;

// Keys within one section, whose name is the disc's DiscKey. Track names are stored under the bare
// track number counted from zero, track texts under "Ext" and that number: "0" and "Ext0" for the
// first track. QueueCDDBJob writes these keys and loadQueueSection reads them, so a renamed key
// would no longer find the values in existing queue files.
const QString kJobKind = QStringLiteral("JobKind");
const QString kTracks = QStringLiteral("Tracks");
const QString kQuery = QStringLiteral("CDDBQuery");
const QString kTitle = QStringLiteral("Title");
const QString kArtist = QStringLiteral("Artist");
const QString kCategory = QStringLiteral("Category");
const QString kExtData = QStringLiteral("ExtData");
const QString kRevision = QStringLiteral("Revision");
const QString kExt = QStringLiteral("Ext");

SaveResult openQueue(IniFile &ini)
{
    const QString path = QueueFilePath();
    if (!ini.load(path))
        return { false, ini.errorText() };
    return { true, {} };
}

SaveResult saveQueue(IniFile &ini)
{
    // The folder comes first because the file is saved into it; if it cannot be made, no save is
    // tried.
    if (!AppPaths::ensureParentDir(ini.path()))
        return { false, QStringLiteral("Cannot create the folder of \"%1\"").arg(ini.path()) };
    return ini.save();
}

} // namespace

QString QueueFilePath()
{
    return AppPaths::queueFile();
}

void CDDBClient::queueChanged()
{
    if (m_services.queueChanged)
        m_services.queueChanged();
}

void CDDBClient::loadQueueSection(const IniFile &ini, const QString &section)
{
    const int kind = ini.readInteger(section, kJobKind, 0);
    // A stored -1 becomes 0 and 5000 becomes 99, so the later casts to uint16_t lose nothing.
    const int tracks = std::clamp(ini.readInteger(section, kTracks, 0), 0, kMaxTracks);
    const QString query = ini.readString(section, kQuery, QString());
    // A missing or unknown kind runs as a download, which needs no texts from the section.
    if (kind != 1) {
        AddCDDBJob(uint16_t(tracks), section, query, true, CDDBDownload, {}, {}, {}, {}, 0, {}, {});
        return;
    }
    QStringList titles;
    QStringList texts;
    for (int i = 0; i < tracks; ++i) {
        // A missing key adds an empty string, so both lists keep one element per track and their
        // indexes stay aligned.
        titles.append(ini.readString(section, QString::number(i), QString()));
        texts.append(ini.readString(section, kExt + QString::number(i), QString()));
    }
    // The revision is passed as stored, because AddCDDBJob adds the one: a stored 3 is submitted
    // as 4.
    AddCDDBJob(uint16_t(tracks), section, query, true, CDDBSubmission, ini.readString(section, kTitle, QString()),
        ini.readString(section, kArtist, QString()), ini.readString(section, kCategory, QString()),
        ini.readString(section, kExtData, QString()), ini.readInteger(section, kRevision, 0), std::move(titles),
        std::move(texts));
}

SaveResult CDDBClient::QueueCDDBJob(const TAudioCD &disc, const QString &query, uint8_t kind)
{
    IniFile ini;
    SaveResult result = openQueue(ini);
    if (result) {
        const QString &section = disc.DiscKey;
        // Erasing first keeps no leftovers: a download job replacing a submission would otherwise
        // retain its title and track keys. The change is in memory only until saveQueue.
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
    // A failed load and a failed save both arrive here, so the user is told once in either case.
    if (!result) {
        ReportQueueSaveFailure(m_messages, result.error);
        return result;
    }
    queueChanged();
    return result;
}

void CDDBClient::RunQueuedJobs(const QString &section)
{
    IniFile ini;
    // When the queue cannot be loaded, no job is added and no message is shown.
    if (!openQueue(ini))
        return;
    if (!section.isEmpty()) {
        // Without this check an unknown name would load as a download with no tracks and an empty
        // query.
        if (ini.sectionExists(section))
            loadQueueSection(ini, section);
        return;
    }
    for (const QString &name : ini.sectionNames())
        loadQueueSection(ini, name);
}

SaveResult CDDBClient::RemoveQueuedJob(const QString &discKey)
{
    // Failures here are not shown: the job stays queued and runs again next time.
    IniFile ini;
    SaveResult result = openQueue(ini);
    if (!result)
        return result;
    // Nothing has changed here, so the file is not rewritten and the queue page is not reloaded.
    if (!ini.sectionExists(discKey))
        return { true, {} };
    ini.eraseSection(discKey);
    result = saveQueue(ini);
    if (result)
        queueChanged();
    return result;
}
