// The mixer window and its device: opening it, filling the strips with the lines of a
// destination, reading the lines into the strips and writing the user's changes back.
#include "mixer/widgets/mixer_form.h"

#include <algorithm>

#include "mixer/widgets/strip_values.h"
#include "mixer/widgets/strip_widgets.h"
#include "settings/settings_record.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_track_bar.h"
#include "toolkit/image_helpers.h"

namespace {

// The same line with the same controls; its name and its place among the sources may differ.
bool sameControls(const MixerLine &a, const MixerLine &b)
{
    return a.id == b.id && a.component == b.component && a.channels == b.channels && a.hasVolume == b.hasVolume
        && a.hasMute == b.hasMute;
}

} // namespace

void TMixerForm::OpenMixer()
{
    m_destinations = 0;
    m_deviceName.clear();
    m_open = false;
    const int device = Settings.MixerDevice;
    if (device < 0 || device >= m_mixer.deviceCount())
        return;
    m_open = true;
    m_deviceName = m_mixer.deviceName(device);
    m_destinations = m_mixer.destinationCount();
}

void TMixerForm::CloseMixer()
{
    m_open = false;
}

QList<MixerLine> TMixerForm::stripLines(int d) const
{
    QList<MixerLine> lines;
    if (!m_open)
        return lines;
    const std::optional<MixerLine> destination = m_mixer.destinationLine(d);
    if (!destination)
        return lines;
    lines << *destination;
    for (const MixerLine &source : m_mixer.sourceLines(d)) {
        if (lines.size() == kStripCount)
            break;
        if (LineIcon(source) >= 0)
            lines << source;
    }
    return lines;
}

void TMixerForm::LoadDestination(int d, bool force)
{
    if (d == Settings.MixerLine && !force)
        return;
    Settings.MixerLine = d;
    const QList<MixerLine> lines = stripLines(d);
    for (TMixerStrip &s : m_strips) {
        s.VolumeSlider->BeginUpdate();
        s.BalanceSlider->BeginUpdate();
    }
    setWindowTitle(lines.isEmpty() ? ToolWindowCaption(kNumber)
                                   : QStringLiteral("Mixer [%1] - %2").arg(m_deviceName, lines.front().name));
    for (int i = 0; i < kStripCount; ++i) {
        // A strip that keeps its line is only read again, so that a drag on it goes on undisturbed;
        // every other strip is emptied (which ends a drag on it) and takes its new line.
        std::optional<MixerLine> &shown = m_stripLines[size_t(i)];
        if (i < lines.size() && shown && sameControls(*shown, lines[i])) {
            shown = lines[i];
            m_strips[size_t(i)].IconPicture->setToolTip(lines[i].name);
            ReadStrip(i);
            continue;
        }
        resetStrip(i);
        if (i < lines.size())
            addLine(i, lines[i]);
    }
    for (TMixerStrip &s : m_strips) {
        s.VolumeSlider->EndUpdate();
        s.BalanceSlider->EndUpdate();
    }
}

void TMixerForm::resetStrip(int i)
{
    TMixerStrip &s = m_strips[size_t(i)];
    m_stripLines[size_t(i)].reset();
    s.LineID = 0;
    s.VolumeControl = 0;
    s.MuteControl = 0;
    s.Channels = 1;
    s.Muted = false;
    s.Icon = 0;
    s.VolumeSlider->setEnabled(false);
    s.VolumeSlider->SetMin(0);
    s.VolumeSlider->SetMax(2);
    s.VolumeSlider->SetPosition(1);
    s.BalanceSlider->setEnabled(false);
    s.BalanceSlider->SetPosition(0);
    s.NamePanel->setEnabled(false);
    s.IconPicture->unsetCursor();
    s.IconPicture->setToolTip(QString());
    drawIcon(i);
}

void TMixerForm::addLine(int i, const MixerLine &line)
{
    TMixerStrip &s = m_strips[size_t(i)];
    m_stripLines[size_t(i)] = line;
    s.LineID = line.id;
    s.Icon = std::max(0, LineIcon(line));
    s.NamePanel->setEnabled(true);
    s.IconPicture->setToolTip(line.name);
    drawIcon(i);
    if (line.hasVolume) {
        const int min = int(Mixer::kVolumeMin), max = int(Mixer::kVolumeMax);
        s.VolumeControl = line.id;
        s.VolumeSlider->SetMin(min);
        s.VolumeSlider->SetMax(max);
        s.VolumeSlider->SetLineSize((max - min) / 50);
        s.VolumeSlider->SetPageSize((max - min) / 10);
        s.VolumeSlider->setEnabled(true);
        s.Channels = std::clamp(line.channels, 1, 2);
        s.BalanceSlider->setEnabled(s.Channels == 2);
    }
    if (line.hasMute) {
        s.MuteControl = line.id;
        s.IconPicture->setCursor(m_handCursor);
    }
    ReadStrip(i);
}

void TMixerForm::ReadStrip(int i)
{
    if (i < 0 || i >= kStripCount)
        return;
    TMixerStrip &s = m_strips[size_t(i)];
    if (s.VolumeControl != 0) {
        std::vector<uint32_t> values;
        if (m_mixer.readVolume(s.VolumeControl, values) && !values.empty()) {
            const TStripReading reading = ReadStripValues(values, s.Channels, Mixer::kVolumeMin, Mixer::kVolumeMax);
            s.VolumeSlider->SetPosition(reading.volumePosition);
            if (reading.balance && s.Channels == 2)
                s.BalanceSlider->SetPosition(*reading.balance);
        }
    }
    if (s.MuteControl != 0) {
        const std::optional<bool> muted = m_mixer.readMute(s.MuteControl);
        if (muted && *muted != s.Muted) {
            s.Muted = *muted;
            drawIcon(i);
        }
    }
}

void TMixerForm::sliderChanged(TGlyphTrackBar *slider)
{
    const int i = slider->Tag();
    TMixerStrip &s = m_strips[size_t(i)];
    if (s.VolumeControl == 0 || !s.VolumeSlider->isEnabled())
        return;
    const std::vector<uint32_t> values = StripChannelValues(
        s.VolumeSlider->Position(), s.BalanceSlider->Position(), s.Channels, Mixer::kVolumeMin, Mixer::kVolumeMax);
    // The write may change the strips (the mixer tells of it at once); a drag ends when its strip
    // is emptied, so a value is shown only for a drag that is still on.
    if (m_mixer.writeVolume(s.VolumeControl, values) && slider->Dragging())
        showValue(i, slider);
}

void TMixerForm::iconClicked(int i)
{
    TMixerStrip &s = m_strips[size_t(i)];
    if (s.MuteControl == 0)
        return;
    const uint32_t line = s.MuteControl;
    const bool muted = !s.Muted;
    if (m_mixer.writeMute(line, muted) && s.MuteControl == line) {
        s.Muted = muted;
        drawIcon(i);
    }
}

void TMixerForm::lineControlChanged(uint32_t line)
{
    if (!m_open || line == 0)
        return;
    for (int i = 0; i < kStripCount; ++i)
        if (m_strips[size_t(i)].VolumeControl == line || m_strips[size_t(i)].MuteControl == line) {
            ReadStrip(i);
            return;
        }
}

void TMixerForm::reload()
{
    CloseMixer();
    OpenMixer();
    LoadDestination(Settings.MixerLine, true);
}
