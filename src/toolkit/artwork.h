// The program's pictures, drawn in code at their own sizes and in their template colours (black
// background, pure green lit, dark green unlit, pure blue button lamps, silver button faces), so that
// the colour code recolours them exactly. One function per named picture, and a lookup by name.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

// Digit sets 0..3: 12 glyphs of 5, 7, 11, 13 pixels side by side (digits, blank, dash).
QImage artDigitSet0();
QImage artDigitSet1();
QImage artDigitSet2();
QImage artDigitSet3();
QImage artDigitalImg(); // 181 x 42 digital display background
QImage artShuffle(); // 45 x 7
QImage artPlaylist(); // 45 x 9
QImage artRepeat(); // 45 x 8, its "1" at x 4-5, y 2-4
QImage artIntrosc(); // 45 x 7
QImage artCD(); // 15 x 15 drive icon; its top-left pixel has the icon's colour
QImage artLeftSp(); // 15 x 14
QImage artRightSp(); // 15 x 14
QImage artNavButton(int tag); // 44 x 31, tags 1..8; lamp x 5-35, y 5-23 in pure blue
QImage artPultButton(int tag); // 44 x 15, tags 1..8
QImage artPultButton7_1(); // 44 x 15, faders shown
QImage artCloseBtn(); // 44 x 15 tool window strip buttons
QImage artDockBtn();
QImage artUndockBtn();
QImage artHelpBtn();
QImage artVolumeBtn(); // 44 x 15 mixer window keys: "VOLUME", "RECORD", "DOWNARROW"
QImage artRecordBtn();
QImage artDownArrowBtn();
QImage artWinampBtn(); // 44 x 15 visualisation window key: "WINAMP" (the plug-in's start and stop)
QImage artTrayBtn(); // caption glyphs, 10 x 10 on silver
QImage artMinimizeBtn();
QImage artNext1();
QImage artNext2();
QImage artPrev1();
QImage artPrev2();
QImage artVolumeB(); // 29 x 86 fader track
QImage artVolumeT(); // 25 x 13 fader knob
QImage artMixerVolB(); // 36 x 73 mixer volume slider track, groove x 17-18, y 6-66, on silver
QImage artMixerVolT(); // 21 x 11 its knob
QImage artMixerBalB(); // 47 x 16 mixer balance slider track, groove x 6-40, y 7-8, on silver
QImage artMixerBalT(); // 9 x 14 its knob
QImage artIlMixer(); // 8 mixer line icons of 16 x 16, pure green on black
QImage artHintLogo(); // 13 x 15, its top-left pixel is the transparent key
QImage artMenuLogo(); // 22 x 180 system menu banner
QImage artSpGlobe(); // 22 frames of 15 x 15 side by side
QImage artIlDatabase(); // 14 images of 16 x 16
QImage artIlCddb(); // 5 images of 16 x 16
QImage artIlInfo(); // 1 image of 16 x 16
QImage artVssPnl1(); // 202 x 24 sampling read-out: rate digits end x 35, bits x 102, mono/stereo marks
QImage artVssPnl2(); // 153 x 24 frame rate (bar x 2-8, digits end x 35 and 52) and processor load
QImage artVssStatusFlag(); // 5 frames of 20 x 20: unlit, then four lit phases
QImage artVssTopB(); // 44 x 9 page selector track (offset 5, length 34), dark and pure green
QImage artVssTopT(); // 9 x 9 its thumb on the track's dark green
QImage artVssH1B(); // 113 x 9 slider track (offset 3, length 107)
QImage artVssH2B(); // 113 x 9 the same with a centre mark, for values either side of 0
QImage artVssH3B(); // 95 x 9 colour slider track (offset 3, length 89): the hue circle
QImage artVssHT(); // 7 x 9 horizontal thumb
QImage artVssV1B(); // 9 x 70 vertical equaliser track (offset 3, length 64)
QImage artVssVT(); // 9 x 7 vertical thumb
QImage artVssEqScale(bool left); // the equaliser's scales "+20", "0DB", "-20" left and right of it
QImage artTrayIcon(); // 32 x 32 with alpha
QImage artMainIcon(int size); // the program's icon, size x size with alpha
QImage artHandCursor1(); // 32 x 32 with alpha: pointing hand
QImage artHandCursor2(); // 32 x 32 with alpha: grabbing hand
QImage artZoomCursor(); // 32 x 32 with alpha: magnifier

// The picture of that name (letter case ignored), the built-in textures included; null if unknown.
QImage LoadArtwork(const QString &name);
// Every name LoadArtwork knows, in a stable order.
QStringList ArtworkNames();
// The hot spot of a cursor picture; (0, 0) for other names.
QPoint ArtworkHotSpot(const QString &name);
