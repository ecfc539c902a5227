/*
 * Loads the disc in the drive into a TAudioCD and then lets the player react to it. LoadFromDevice
 * reads the track table first, then the identifiers, then the database entry, whose result decides
 * whether the disc is treated as known or unknown. The settings choose among message, download,
 * playing and properties window, and the installed callbacks carry out the last three. The code
 * works on the shared CDDevice and Settings, and at the end it sets CurrentTrack from the drive's
 * position. A device error in the track table stops the load before any of the later steps.
 */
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

// Puts the format back in the destructor, so that a return in the middle of the track loop does
// not leave the device in MSF, where later positions would be misread.
struct RestoreTmsf
{
    CdDevice &device;
    ~RestoreTmsf() { device.setTimeFormat(CdTimeFormat::TMSF); }
};

// Frames are dropped, so 4:12 with any frame count gives 252.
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
        // The block ends right after the loop, so the device is back in TMSF before the last
        // track's length is asked for below.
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
            // Starts are counted from the first track, which does not begin at 0:00 on the disc.
            // Tracks at 0:02 and 4:12 get the starts 0 and 250.
            track.Start = uint16_t(std::max(0, start - firstStart));
            const std::optional<bool> audio = device.trackIsAudio(t);
            // If the device gives no answer, the track counts as not audio.
            track.IsAudio = audio.value_or(false);
        }
    }
    // A track lasts until the next one starts: starts of 0 and 250 give the first a length of 250.
    // The last track has no successor, so its length comes from the device.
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
    // CDDevice has to be tested before its mode is read. A drive that is already playing is not
    // started again.
    return !DiscUnavailable() && CDDevice && CDDevice->mode() != CdMode::Playing;
}

} // namespace

DiscLoader::DiscLoader(EntryStore &store, MessageDialogs &messages, TPlayerView &view, TDiscLoadReactions reactions)
    : m_store(store)
    , m_messages(messages)
    , m_view(view)
    , m_reactions(std::move(reactions))
{ }

void DiscLoader::startPlaying()
{
    // Calling an empty std::function throws, so a callback that was not installed is skipped.
    if (m_reactions.startPlaying)
        m_reactions.startPlaying();
}

void DiscLoader::showProperties(TAudioCD &disc)
{
    if (m_reactions.showDiscProperties)
        m_reactions.showDiscProperties(disc);
}

void DiscLoader::reactToNewDisc(TAudioCD &disc, bool known, const QString &query)
{
    if (!known) {
        if (Settings.AutoDownloadUnknown) {
            // Stays true when no question is to be asked; otherwise any answer but Yes prevents
            // the download.
            bool download = true;
            if (Settings.AskBeforeDownload)
                download = m_messages.ShowMessageDlg(
                               AskDownloadText(), mtConfirmation, { mbYes, mbNo }, &Settings.AskBeforeDownload)
                    == mrYes;
            if (download && m_reactions.startCDDBDownload)
                m_reactions.startCDDBDownload(disc.TrackCount(), disc.DiscKey, query);
        } else {
            m_messages.ShowMessageDlg(UnknownDiscText(disc.DiscKey), mtWarning, { mbOK }, &Settings.WarnUnknownDisc);
            // The drive is checked only after the message has been shown, as its state may have
            // changed in the meantime.
            if (Settings.PlayUnknownDisc && canStartPlaying())
                startPlaying();
            if (Settings.PropsUnknownDisc)
                showProperties(disc);
        }
        // An unknown disc ends here, so the settings for known discs don't apply to it.
        return;
    }
    // A missing callback counts as a tick that is not running, so a known disc then gets no
    // reaction.
    if (!m_reactions.mainTickRunning || !m_reactions.mainTickRunning())
        return;
    if (Settings.PlayKnownDisc && canStartPlaying())
        startPlaying();
    if (Settings.PropsKnownDisc)
        showProperties(disc);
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

bool DiscLoader::LoadFromDevice(TAudioCD &disc)
{
    // An empty drive is a valid outcome and not an error, so the result is true and the caller has
    // no reason to retry.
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
    // Described means that the track table was read, not that the database knows the disc.
    // TrayTipText relies on it to tell a loaded disc from none.
    disc.Described = true;

    if (!disc.HasAudio)
        m_messages.ShowMessageDlg(NonAudioDiscText(), mtWarning, { mbOK }, &Settings.WarnNonAudioDisc);
    m_view.updateDriveIcon();

    // The key and the query come before the lookup and the reactions, because the unknown-disc
    // message and the download job use them.
    ReadDiscKey(disc.DiscKey, m_messages);
    const QString query = CDDBQueryString();
    disc.CDDBDiscID = CDDBDiscIDFromQuery(query);

    const bool known = m_store.ReadEntry(disc);
    // A disc without audio still gets its database entry read, but sets off neither playing nor a
    // download.
    if (disc.HasAudio)
        reactToNewDisc(disc, known, query);

    uint32_t position = 0;
    // The track number can be taken from the position because readTrackTable has restored TMSF. If
    // the query fails, CurrentTrack keeps its old value and the load still succeeds.
    if (CDDevice->position(position))
        CurrentTrack = uint16_t(tmsfTrack(position));
    return true;
}
