// The built-in effects of the visualisation window: the two frame pictures, the channel colours
// and the pacing thread, which exist while the window does. The window starts and stops them,
// toggles `VisPaused`, shows `MeasuredFps`, and on each framePresented() draws ShownPicture() at
// kVisPictureOrigin. The frames are drawn on the user-interface thread from the settings record
// and the window's waveform and spectrum rows.
#pragma once

#include "vis/spectrum.h"
#include "vis/vis_colors.h"
#include "vis/vis_picture.h"

#include <QObject>
#include <atomic>
#include <memory>

class TVisThread;

class TVisEffects : public QObject
{
    Q_OBJECT
public:
    TVisEffects(const TWaveBytes &WaveBytes, const TSpectrumBytes &SpectrumBytes, QObject *parent = nullptr);
    ~TVisEffects() override;

    // Both pictures black, picture 0 current; the pacing thread runs.
    void StartVisEffects();
    // The thread ends (a frame it was waiting for is dropped), then the pictures go.
    void StopVisEffects();
    bool Started() const { return bool(m_frames); }

    // One frame from the settings as they stand; the picture to show, or nothing before the start.
    const TVisPicture *RenderFrame();
    // The picture of the last frame, or nothing before the first.
    const TVisPicture *ShownPicture() const { return m_shown; }
    // Both pictures black (a change of resolution leaves no old pixels about).
    void ClearPictures();

    void UpdateVisColors();
    const std::array<QRgb, 2> &ChannelColors() const { return m_colors.ChannelColors; }
    double CyclePhase() const { return m_colors.CyclePhase; }

    // The last measured frame rate: -2 until measured, 0 while paused.
    double MeasuredFps() const;
    // Frames never come faster than this; 60 until told (and when told nothing usable).
    void SetScreenRefreshRate(double hz);

    // While set, the thread draws nothing and the last frame stays.
    std::atomic<bool> VisPaused { false };

Q_SIGNALS:
    // A frame of the thread is ready in ShownPicture(). Its receivers must not stop the effects.
    void framePresented();

private:
    void frameCall();

    const TWaveBytes &m_wave;
    const TSpectrumBytes &m_spectrum;
    TVisColors m_colors;
    std::unique_ptr<TVisFrames> m_frames;
    const TVisPicture *m_shown = nullptr;
    std::unique_ptr<TVisThread> m_thread;
    double m_refreshHz = 60;
};
