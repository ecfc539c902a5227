// The busy animation of the CDDB windows: the "SP_GLOBE" strip of square frames side by side, in
// the display colours, shared by every window that shows it.
#pragma once

#include <QImage>
#include <cstdint>

// The strip in the current display colours; made again only when those colours change.
const QImage &GlobeStrip();
// Number of square frames of the strip (its width over its height).
int GlobeFrameCount();
// The square of frame `frame` (wrapped into range).
QImage GlobeFrame(int frame);
// Advances `frame`, wrapping to 0 when it reaches the number of frames, and returns that square.
QImage StepAnimation(uint8_t &frame);
