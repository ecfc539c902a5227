// Storing a downloaded disc entry: the disc database, and the disc in the drive when it is that
// disc.
#include "cddb/cddb_client.h"
#include "cddb/cddb_job.h"
#include "cddb/xmcd_record.h"
#include "core/audio_cd.h"
#include "database/entry_store.h"

namespace {

// The disc in the drive can take the downloaded texts: it has been read and is still there (the
// main window clears Described when the drive becomes empty).
bool driveHoldsDisc(const QString &discKey)
{
    return CD && CD->Described && CD->DiscKey == discKey;
}

void copyIntoDriveDisc(const TAudioCD &downloaded)
{
    CD->Artist = downloaded.Artist;
    CD->Title = downloaded.Title;
    CD->Category = downloaded.Category;
    CD->Notes = downloaded.Notes;
    CD->Revision = downloaded.Revision;
    const int common = std::min(CD->TrackCount(), downloaded.TrackCount());
    for (int i = 0; i < common; ++i) {
        CD->Tracks(i).Name = downloaded.Tracks(i).Name;
        CD->Tracks(i).Ext = downloaded.Tracks(i).Ext;
    }
}

} // namespace

StoreResult CDDBClient::ApplyDownloadedEntry(const TCDDBJob &job, const QStringList &lines)
{
    TAudioCD disc;
    disc.DiscKey = job.DiscKey.left(20);
    disc.Category = job.Category;
    if (!IsValidDiscKey(disc.DiscKey))
        return { false, QStringLiteral("the disc key \"%1\" cannot name a database entry").arg(disc.DiscKey) };
    for (int i = 0; i < job.TrackCount; ++i)
        disc.AddTrack();
    ReadXmcdLines(disc, lines);

    if (driveHoldsDisc(disc.DiscKey)) {
        copyIntoDriveDisc(disc);
        if (m_services.currentDiscChanged)
            m_services.currentDiscChanged();
    }

    const SaveResult saved = m_store.WriteEntry(disc);
    if (!saved)
        return { false, saved.error };
    return { true, {} };
}
