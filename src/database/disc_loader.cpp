#include "database/disc_loader.h"

#include "core/audio_cd.h"
#include "core/cd_operations.h"
#include "core/disc_identifiers.h"
#include "core/message_dlg.h"
#include "core/playback_state.h"
#include "core/player_view.h"
#include "database/entry_store.h"
#include "settings/settings_record.h"

namespace {

TDiscLoadReactions &reactions()
{
    static TDiscLoadReactions installed;
    return installed;
}

struct RestoreTmsf
{
    CdDevice &device;
    ~RestoreTmsf() { device.setTimeFormat(CdTimeFormat::TMSF); }
};

int secondsOfMSF(uint32_t msf)
{
    return int(msfMinutes(msf)) * 60 + int(msfSeconds(msf));
}

// Steps 2 to 5: the track table. False on a device error.
bool readTrackTable(CdDevice &device, TAudioCD &disc)
{
    int n = 0;
    if (!device.trackCount(n))
        return false;
    disc.HasAudio = false;
    disc.HasData = false;
    {
        RestoreTmsf restore { device };
        device.setTimeFormat(CdTimeFormat::MSF);
        int firstStart = 0;
        for (int t = 1; t <= n; ++t) {
            TTrack &track = disc.AddTrack();
            uint32_t msf = 0;
            if (!device.trackPosition(t, msf))
                return false;
            const int start = secondsOfMSF(msf);
            if (t == 1)
                firstStart = start;
            track.Start = uint16_t(std::max(0, start - firstStart));
            const std::optional<bool> audio = device.trackIsAudio(t);
            track.IsAudio = audio.value_or(false);
        }
    }
    for (int t = 0; t + 1 < n; ++t) {
        TTrack &track = disc.Tracks(t);
        const int next = disc.Tracks(t + 1).Start;
        track.Length = uint16_t(std::max(0, next - int(track.Start)));
    }
    if (n > 0) {
        uint32_t length = 0;
        if (!device.trackLength(n, length))
            return false;
        disc.Tracks(n - 1).Length = uint16_t(secondsOfMSF(length));
    }
    disc.UpdateTotals();
    return true;
}

bool canStartPlaying()
{
    return !DiscUnavailable() && CDDevice && CDDevice->mode() != CdMode::Playing;
}

void startPlaying()
{
    if (reactions().startPlaying)
        reactions().startPlaying();
}

void showProperties(TAudioCD &disc)
{
    if (reactions().showDiscProperties)
        reactions().showDiscProperties(disc);
}

void reactToNewDisc(TAudioCD &disc, bool known, const QString &query)
{
    if (!known) {
        if (Settings.AutoDownloadUnknown) {
            bool download = true;
            if (Settings.AskBeforeDownload)
                download
                    = ShowMessageDlg(AskDownloadText(), mtConfirmation, { mbYes, mbNo }, &Settings.AskBeforeDownload)
                    == mrYes;
            if (download && reactions().startCDDBDownload)
                reactions().startCDDBDownload(disc.TrackCount(), disc.DiscKey, query);
        } else {
            ShowMessageDlg(UnknownDiscText(disc.DiscKey), mtWarning, { mbOK }, &Settings.WarnUnknownDisc);
            if (Settings.PlayUnknownDisc && canStartPlaying())
                startPlaying();
            if (Settings.PropsUnknownDisc)
                showProperties(disc);
        }
        return;
    }
    if (!reactions().mainTickRunning || !reactions().mainTickRunning())
        return;
    if (Settings.PlayKnownDisc && canStartPlaying())
        startPlaying();
    if (Settings.PropsKnownDisc)
        showProperties(disc);
}

} // namespace

void SetDiscLoadReactions(TDiscLoadReactions installed)
{
    reactions() = std::move(installed);
}

QString NonAudioDiscText()
{
    return QStringLiteral("This Compact Disk does not contain any playable audio tracks.\r\r");
}

QString UnknownDiscText(const QString &discKey)
{
    return QStringLiteral("Unknown Audio Compact Disk detected !\r\rThis Audio CD [Key: ") + discKey
        + QStringLiteral("] is not described\rand not present in your local database.\r"
                         "You should download its description from Internet or manually describe it.\r\r"
                         "For information on how to do this refer to help.");
}

QString AskDownloadText()
{
    return QStringLiteral(
        "Unknown Audio Compact Disk detected !\r\rWould you like to download its description from Internet ?");
}

bool LoadFromDevice(TAudioCD &disc)
{
    if (DiscUnavailable() || !CDDevice) {
        disc.Clear();
        return true;
    }
    // Tracks left from a load that a device error cut short must not be appended to.
    if (disc.TrackCount() > 0)
        disc.Clear();
    if (!readTrackTable(*CDDevice, disc)) {
        disc.Clear();
        return false;
    }
    disc.Described = true;

    if (!disc.HasAudio)
        ShowMessageDlg(NonAudioDiscText(), mtWarning, { mbOK }, &Settings.WarnNonAudioDisc);
    PlayerView().updateDriveIcon();

    ReadDiscKey(disc.DiscKey);
    const QString query = CDDBQueryString();
    disc.CDDBDiscID = CDDBDiscIDFromQuery(query);

    const bool known = ReadEntry(disc);
    if (disc.HasAudio)
        reactToNewDisc(disc, known, query);

    uint32_t position = 0;
    if (CDDevice->position(position))
        CurrentTrack = uint16_t(tmsfTrack(position));
    return true;
}
