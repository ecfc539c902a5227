// What the main window needs from windows and services that live elsewhere: the program fills
// these in when it wires the objects together. A hook left empty makes its command do nothing.
#pragma once

#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>

class TPrimForm;

struct TMainWindowHooks
{
    // Tool windows 1 Direct CD Access, 2 Fast Track Access, 3 Zazodu Reviv Odadev, 4 Mixer: makes
    // the window of that number (not shown yet); ToggleToolWindow opens and closes it.
    std::function<TPrimForm *(int number)> createToolWindow;
    // The disc properties window for CD, on its first page or on its playlist page.
    std::function<void(bool playlistPage)> showDiscProperties;
    std::function<void()> showDatabaseWindow;
    std::function<void()> showSetup;
    std::function<void()> showAbout;
    // Opens the help at a help context.
    std::function<void(int helpContext)> showHelp;
    // The tray pop-up at a screen position.
    std::function<void(QPoint at)> showTrayPopup;
    // Tray mode hides and shows the database window and every disc properties window.
    std::function<void(bool visible)> setSecondaryWindowsVisible;
    // The quick access windows, the tray pop-up and an open disc window follow the disc.
    std::function<void()> discReloaded;
    std::function<void()> discGone;
    std::function<void(uint32_t position)> positionShown;
    std::function<void()> trackNameShown;
    // Closes the CDDB transaction window; without it the running transaction is closed directly.
    std::function<void()> abortCDDBTransactions;

    // The mixer's CD line. Without readCDVolume/writeCDVolume the faders move on their own only.
    // Fader positions: 0 at the top (loudest) to the fader maximum.
    std::function<bool(int &left, int &right)> readCDVolume;
    std::function<void(int left, int right)> writeCDVolume;
    // The CD line's mute: nullopt without a mixer. setCDMuted returns true on success, and the
    // window then shows the "Mute is" message.
    std::function<std::optional<bool>()> cdMuted;
    std::function<bool(bool muted)> setCDMuted;
};
