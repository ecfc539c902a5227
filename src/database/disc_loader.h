// Reading the disc in the drive into a TAudioCD: the track table, the identifiers and the entry
// of the disc database, followed by the player's reactions to a new disc. The reactions that
// belong to windows (playing, the disc properties window, the CDDB download) are callbacks that
// the program installs, so that this logic needs no window code.
#pragma once

#include <QString>
#include <functional>

class EntryStore;
class MessageDialogs;
class TAudioCD;
class TPlayerView;

struct TDiscLoadReactions
{
    // True once the main tick runs: a known disc gets its reactions only after start-up.
    std::function<bool()> mainTickRunning;
    // The main window's Play command.
    std::function<void()> startPlaying;
    // The disc properties window for the disc, on its first page (ShowDiscProperties).
    std::function<void(TAudioCD &disc)> showDiscProperties;
    // A CDDB download job for the disc, handed to the transaction window (AddCDDBJob).
    std::function<void(int trackCount, const QString &discKey, const QString &query)> startCDDBDownload;
};

// Reads discs from CDDevice for the player; missing reactions are skipped.
class DiscLoader
{
public:
    DiscLoader(EntryStore &store, MessageDialogs &messages, TPlayerView &view, TDiscLoadReactions reactions = {});

    // Fills the disc from CDDevice. Without a usable disc it is cleared (true). A device error
    // while the track table is read ends the load: the disc stays cleared and not Described, the
    // time format is TMSF again, and the result is false so that the caller retries later.
    bool LoadFromDevice(TAudioCD &disc);

private:
    void reactToNewDisc(TAudioCD &disc, bool known, const QString &query);
    void startPlaying();
    void showProperties(TAudioCD &disc);

    EntryStore &m_store;
    MessageDialogs &m_messages;
    TPlayerView &m_view;
    TDiscLoadReactions m_reactions;
};

// The message texts of the loader.
QString NonAudioDiscText();
QString UnknownDiscText(const QString &discKey);
QString AskDownloadText();
