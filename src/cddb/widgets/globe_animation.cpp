// The globe strip, recoloured once per colour scheme.
#include "cddb/widgets/globe_animation.h"

#include "settings/color_schemes.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"
#include "toolkit/image_helpers.h"

// The reference is to one shared image whose contents change with the colours; take a copy to keep
// a frame.
const QImage &GlobeStrip()
{
    // Every window shows the same frames; the strip is made again only after a colour change.
    static QImage strip;
    // These start values do not matter, as the null strip forces the first load.
    static TColor32 background = 0;
    static TColor32 foreground = 0;
    if (strip.isNull() || background != Settings.DisplayBackgroundColor || foreground != Settings.ActiveElementColor) {
        background = Settings.DisplayBackgroundColor;
        foreground = Settings.ActiveElementColor;
        // Recolouring uses up the black and green it looks for, so each change starts from fresh
        // artwork. Without artwork the strip stays null and each call tries again.
        strip = LoadArtwork(QStringLiteral("SP_GLOBE"));
        if (!strip.isNull())
            BlendTwoColors(strip, ColorToRgb(background), ColorToRgb(foreground), qRgb(0, 0, 0), qRgb(0, 255, 0));
    }
    return strip;
}

int GlobeFrameCount()
{
    const QImage &strip = GlobeStrip();
    // A strip of 320 by 32 has 10 frames; a null one has 0.
    return strip.height() > 0 ? strip.width() / strip.height() : 0;
}

QImage GlobeFrame(int frame)
{
    const QImage &strip = GlobeStrip();
    const int count = GlobeFrameCount();
    if (count <= 0)
        return {};
    const int size = strip.height();
    // With 10 frames of 32 pixels, frame 12 becomes 2 and is cut at x 64.
    return strip.copy((frame % count) * size, 0, size, size);
}

QImage StepAnimation(uint8_t &frame)
{
    const int count = GlobeFrameCount();
    // Counted as int, so 255 + 1 is compared as 256. With no frames the counter goes to 0.
    int next = frame + 1;
    if (next >= count)
        next = 0;
    frame = uint8_t(next);
    return GlobeFrame(frame);
}
