// The built-in effects: pictures, colours and the pacing thread together.
#include "vis/vis_effects.h"

#include "settings/settings_record.h"
#include "vis/vis_options.h"
#include "vis/vis_render_frame.h"
#include "vis/vis_thread.h"

TVisEffects::TVisEffects(const TWaveBytes &WaveBytes, const TSpectrumBytes &SpectrumBytes, QObject *parent)
    : QObject(parent)
    , m_wave(WaveBytes)
    , m_spectrum(SpectrumBytes)
{ }

// The thread's callback uses this object, so it is stopped before the members go.
TVisEffects::~TVisEffects()
{
    StopVisEffects();
}

void TVisEffects::StartVisEffects()
{
    // m_frames doubles as the mark that the effects are running; a second start changes nothing.
    if (m_frames)
        return;
    m_frames = std::make_unique<TVisFrames>();
    m_shown = nullptr;
    m_thread = std::make_unique<TVisThread>([this] { frameCall(); }, VisPaused);
    m_thread->SetMaintainFps(Settings.VisMaintainFPS);
    m_thread->SetScreenRefreshRate(m_refreshHz);
    // Started last, because frameCall uses both m_thread and m_frames.
    m_thread->start();
}

void TVisEffects::StopVisEffects()
{
    // The thread goes first, since its callback renders into the frames released below.
    if (m_thread) {
        m_thread->Stop();
        m_thread.reset();
    }
    m_shown = nullptr;
    m_frames.reset();
}

const TVisPicture *TVisEffects::RenderFrame()
{
    if (!m_frames)
        return nullptr;
    // The settings are converted anew for each frame, so a change shows in the next one.
    m_shown = &::RenderFrame(*m_frames, m_colors, VisOptionsFromSettings(Settings), m_wave, m_spectrum);
    return m_shown;
}

void TVisEffects::ClearPictures()
{
    if (m_frames)
        m_frames->fillBlack();
}

// With cycling on, each call also moves the phase on, in addition to the steps made while drawing.
void TVisEffects::UpdateVisColors()
{
    ::UpdateVisColors(m_colors, VisOptionsFromSettings(Settings));
}

double TVisEffects::MeasuredFps() const
{
    return m_thread ? m_thread->MeasuredFps() : -2.0;
}

void TVisEffects::SetScreenRefreshRate(double hz)
{
    // Kept even without a thread, so that the next start can pass it on.
    m_refreshHz = hz;
    if (m_thread)
        m_thread->SetScreenRefreshRate(hz);
}

void TVisEffects::frameCall()
{
    // The thread reads the frame-rate setting through this copy, never the record itself.
    m_thread->SetMaintainFps(Settings.VisMaintainFPS);
    RenderFrame();
    // Emitted after rendering, when m_shown already points to the new picture.
    Q_EMIT framePresented();
}
