// One frame of the built-in effects.
#include "vis/vis_render_frame.h"

#include "vis/vis_draw_signal.h"
#include "vis/vis_transitions.h"

// Carries the previous frame through zoom, fade, rotation and blur in that order, then draws the
// signal on top, so new lines enter the picture at full strength. The fade works in place; the
// others read the current picture, write the spare one and need the swap after them, or the next
// step would work on the old pixels.
const TVisPicture &RenderFrame(TVisFrames &frames, TVisColors &colors, const TVisOptions &options,
    const TWaveBytes &wave, const TSpectrumBytes &spectrum)
{
    const TWorkSize size = WorkSizeForResolution(options.VisResolution);
    if (!options.VisFeedback && !options.VisFadeout && !options.VisRotation && !options.VisBlur)
        frames.Current().clearArea(size.WorkWidth, size.WorkHeight);
    if (options.VisFeedback) {
        zoomPicture(frames.Current(), frames.Spare(), size, options.VisFeedbackLevel1, options.VisFeedbackLevel2);
        frames.SwapFrames();
    }
    if (options.VisFadeout)
        fadePicture(frames.Current(), size, options.VisFadeoutLevel);
    if (options.VisRotation) {
        const QPoint centre = RotationCentre(size.resolution);
        rotatePicture(frames.Current(), frames.Spare(), size, options.VisRotationSpeed, centre.x(), centre.y());
        frames.SwapFrames();
    }
    if (options.VisBlur) {
        blurPicture(frames.Current(), frames.Spare(), size, options.VisBlurLevel);
        frames.SwapFrames();
    }
    DrawSignal(frames.Current(), size, options, colors, wave, spectrum);
    if (size.resolution == 1)
        return frames.Current();
    // No swap here: the small frame has to stay current as the source of the next one.
    enlargePicture(frames.Current(), frames.Spare(), size);
    return frames.Spare();
}
