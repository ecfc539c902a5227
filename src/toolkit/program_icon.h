// The program's icon, which every window of the player carries (the taskbar, the window list and
// the task switcher show it), in the sizes desktops ask for.
#pragma once

#include <QIcon>
#include <array>

inline constexpr std::array<int, 8> kProgramIconSizes { 16, 22, 24, 32, 48, 64, 128, 256 };

// The icon with one picture per size; drawn anew on each call.
QIcon ProgramIcon();
