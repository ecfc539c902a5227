// Where the main window's parts stand in each view: the outer window size, the client area below
// our own title bar, and the places of the panels, buttons and faders. Plain geometry.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>

// Height of the title bar the window draws itself.
inline constexpr int kCaptionHeight = 18;
// Top-left of the client area inside the window: a 3-pixel frame at the sides, the title bar and
// a 3-pixel frame above.
inline constexpr QPoint kClientOrigin { 3, kCaptionHeight + 3 };

enum class TMainView { Full, Brief, Mini };

// The mini bit wins over the brief bit; neither is the full view.
TMainView mainViewOf(uint8_t viewFlags);

// Outer size of the main window for a set of view flags (the height includes the title bar).
QSize mainWindowSize(uint8_t viewFlags);
// Size of the client area for a set of view flags.
QSize mainClientSize(uint8_t viewFlags);

// Places in client coordinates; an element that the view does not show has an empty rectangle.
struct TMainLayout
{
    TMainView view = TMainView::Full;
    int faderShift = 0; // F: 32 while the faders are shown, else 0
    QRect digitalPanel;
    QRect cdTitlePanel;
    QRect trackNamePanel;
    QRect infoPanel;
    QRect navigatePanel;
    QRect pultPanel;
    QRect minidigiPanel;
    QRect leftFader;
    QRect rightFader;
    // Navigation buttons by tag 1..8 (index 0 unused), within the navigation panel.
    std::array<QRect, 9> navButtons {};
    // Service buttons by tag 1..8 (index 0 unused), within the service panel.
    std::array<QRect, 9> pultButtons {};
};

TMainLayout mainLayout(uint8_t viewFlags);

// Sizes of the pictures the panels hold.
inline constexpr QSize kNavButtonSize { 44, 31 };
inline constexpr QSize kPultButtonSize { 44, 15 };
inline constexpr QSize kFaderSize { 29, 86 };

// Caption buttons 2 and 3 change the view: the arrow glyph each shows in a view, and where it goes.
struct TCaptionArrow
{
    const char *glyph;
    TMainView target;
};
TCaptionArrow captionArrow(TMainView view, int button);

// The view flags after choosing a view: full clears mini, brief and tray; brief sets brief and
// clears mini and tray; mini sets mini and clears brief and tray.
uint8_t flagsForView(uint8_t flags, TMainView view);
