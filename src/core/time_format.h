// Texts derived from the disc and the play position: the six time display modes, the names of
// device modes, the taskbar title while minimised and the tray icon's tooltip.
#pragma once

#include <QString>
#include <cstdint>

class TAudioCD;

inline constexpr int kTimeDisplayModeCount = 6;

QString DeviceModeName(int mode);
QString TimeDisplayModeName(int mode);

// Seconds shown for `mode` at `position` (TMSF) on `track` (1-based, within the disc).
int TimeDisplayValue(const TAudioCD &cd, int mode, int track, uint32_t position);

// The application title while minimised: "CD : [3] 1:05", "CD : [CD]<27:30>" …
QString MinimizedTitle(int mode, int track, int minutes, int seconds);

// The main window caption while a disc is in: "Vadrel Studio - [artist] - Playing".
QString DiscCaption(const QString &artist, int mode);

// The tray tooltip from the template: %D disc title, %A artist, %T track time, %t track name,
// %n track number, replaced in that order; at most 63 characters.
QString TrayTipText(const QString &pattern, const TAudioCD &cd, uint32_t position);

inline constexpr int kTrayTipLimit = 63;
