// Who the program is to the desktop: its name, version, desktop entry and window icon.
#pragma once

// Sets them on the application; called once, right after the application object is made.
//
// No application display name is set: Qt would append it to every window title (" — Vadrel
// Studio"), and each window's title is already the exact caption it shows. The desktop entry name
// is what ties the windows to the launcher and its icon.
void SetProgramIdentity();
