// Main window geometry by view.
#include "mainwindow/main_layout.h"

#include "settings/settings_record.h"

namespace {

// Computes the window's geometry from the view flags alone, with no stored state, so equal flags
// give equal results. mainViewOf reduces the flags to one view, on which the size and layout
// functions branch. For a view change, captionArrow names the target and flagsForView turns it
// into new flags for those same functions. Window sizes and element places are separate numbers
// and have to be changed together.
constexpr int kMiniDisplayWidth = 72;
// What the frame and the title bar add to the client area.
constexpr int kFrameWidth = 6;
constexpr int kFrameHeight = kCaptionHeight + 6;

} // namespace

TMainView mainViewOf(uint8_t viewFlags)
{
    if (viewFlags & vfMini)
        return TMainView::Mini;
    if (viewFlags & vfBrief)
        return TMainView::Brief;
    return TMainView::Full;
}

QSize mainWindowSize(uint8_t viewFlags)
{
    const bool faders = viewFlags & vfVolume;
    switch (mainViewOf(viewFlags)) {
    case TMainView::Mini:
        // 354 wide outside leaves 348 for the client area, exactly where the navigation panel
        // ends: 73 + 275.
        return { kMiniDisplayWidth + 282, kCaptionHeight + 43 };
    case TMainView::Brief:
        return { 375 + (faders ? 64 : 0), kCaptionHeight + 98 };
    case TMainView::Full:
        break;
    }
    return { faders ? 627 : 563, kCaptionHeight + 98 };
}

QSize mainClientSize(uint8_t viewFlags)
{
    return mainWindowSize(viewFlags) - QSize(kFrameWidth, kFrameHeight);
}

TMainLayout mainLayout(uint8_t viewFlags)
{
    TMainLayout l;
    l.view = mainViewOf(viewFlags);
    const bool mini = l.view == TMainView::Mini;
    const bool full = l.view == TMainView::Full;
    // The mini view has no room for faders, so the volume bit is ignored there but stays in the
    // flags.
    const bool faders = (viewFlags & vfVolume) && !mini;
    const int f = faders ? 32 : 0;
    l.faderShift = f;

    if (mini) {
        l.minidigiPanel = QRect(0, 0, kMiniDisplayWidth, 37);
        l.navigatePanel = QRect(kMiniDisplayWidth - 1 + 2, 0, 275, 37);
    } else {
        l.digitalPanel = QRect(f + 2, 4, 185, 46);
        l.cdTitlePanel = QRect(f + 190, 4, 177, 22);
        l.trackNamePanel = QRect(f + 190, 29, 177, 21);
        l.navigatePanel = QRect(f + 2, 53, 365, 37);
        if (full) {
            l.infoPanel = QRect(f + 370, 4, 185, 46);
            l.pultPanel = QRect(f + 370, 53, 185, 37);
            // Two rows of four: button 6 lands in column 1 of the second row, at 48, 19.
            for (int t = 1; t <= 8; ++t)
                l.pultButtons[size_t(t)] = QRect(QPoint(3 + ((t - 1) % 4) * 45, t <= 4 ? 3 : 19), kPultButtonSize);
        }
        if (faders) {
            l.leftFader = QRect(QPoint(2, 4), kFaderSize);
            l.rightFader = QRect(QPoint(full ? 590 : 402, 4), kFaderSize);
        }
    }
    for (int t = 1; t <= 8; ++t) {
        int left = 3 + (t - 1) * 45;
        if (mini) {
            if (t == 5 || t == 6)
                continue; // Backward and Forward are hidden
            // Closes the gap of two 45-pixel steps: button 7 moves from 273 to 183, right after
            // button 4 at 138.
            if (t >= 7)
                left -= 90;
        }
        l.navButtons[size_t(t)] = QRect(QPoint(left, 3), kNavButtonSize);
    }
    return l;
}

TCaptionArrow captionArrow(TMainView view, int button)
{
    const bool second = button == 2;
    switch (view) {
    case TMainView::Full:
        return second ? TCaptionArrow { "PREV1", TMainView::Brief } : TCaptionArrow { "PREV2", TMainView::Mini };
    case TMainView::Brief:
        return second ? TCaptionArrow { "NEXT1", TMainView::Full } : TCaptionArrow { "PREV1", TMainView::Mini };
    case TMainView::Mini:
        break;
    }
    return second ? TCaptionArrow { "NEXT2", TMainView::Full } : TCaptionArrow { "NEXT1", TMainView::Brief };
}

uint8_t flagsForView(uint8_t flags, TMainView view)
{
    // Clears the view and tray bits but keeps the rest, so the fader setting survives a change of
    // view.
    flags &= uint8_t(~(vfMini | vfBrief | vfTray));
    if (view == TMainView::Brief)
        flags |= vfBrief;
    else if (view == TMainView::Mini)
        flags |= vfMini;
    return flags;
}
