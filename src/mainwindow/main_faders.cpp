// The volume faders: locked channels, the volume messages, the lock mark on the knobs, and the
// CD line of the mixer behind them (through the window's hooks).
#include "mainwindow/main_form.h"

#include <QPainter>
#include <cmath>

#include "core/playback_engine.h"
#include "settings/settings_record.h"
#include "toolkit/glyph_track_bar.h"

namespace {

int percentOf(const TGlyphTrackBar *f)
{
    const int span = f->Max() - f->Min();
    if (span <= 0)
        return 0;
    return int(std::nearbyint(double(f->Max() - f->Position()) / span * 100));
}

} // namespace

void TVadrelMainForm::faderChanged(TGlyphTrackBar *fader, int delta)
{
    applyFaderChange(fader->Tag(), delta);
}

void TVadrelMainForm::applyFaderChange(int movedTag, int delta)
{
    TGlyphTrackBar *moved = m_faders[size_t(movedTag)];
    TGlyphTrackBar *other = m_faders[size_t(1 - movedTag)];
    if (Settings.LockChannels)
        other->SetPosition(other->Position() + delta);
    if (hooks.writeCDVolume)
        hooks.writeCDVolume(m_faders[0]->Position(), m_faders[1]->Position());
    const int left = percentOf(m_faders[0]), right = percentOf(m_faders[1]);
    QString text;
    if (Settings.LockChannels)
        text = left == right ? QStringLiteral("Volume: %1%").arg(left)
                             : QStringLiteral("[%1%]   Volume   [%2%]").arg(left).arg(right);
    else
        text = movedTag == 0 ? QStringLiteral("Volume left: %1%").arg(left)
                             : QStringLiteral("Volume right: %1%").arg(percentOf(moved));
    showStatus(text);
}

void TVadrelMainForm::setLockChannels(bool on)
{
    Settings.LockChannels = on;
    paintLockMarks();
}

void TVadrelMainForm::paintLockMarks()
{
    QImage knob = m_knobPicture;
    if (Settings.LockChannels && !knob.isNull()) {
        QPainter p(&knob);
        p.fillRect(QRect(QPoint(5, 5), QPoint(19, 7)), Qt::black);
    }
    for (TGlyphTrackBar *f : m_faders)
        f->SetPictures(f->Track(), knob);
}

void TVadrelMainForm::synchronizeChannels()
{
    // Only the faders move; the CD line follows at the next fader movement.
    const int average = (m_faders[0]->Position() + m_faders[1]->Position()) / 2;
    for (TGlyphTrackBar *f : m_faders)
        f->SetPosition(average);
}

void TVadrelMainForm::CDVolumeChanged()
{
    // The faders follow where they can be seen.
    const uint8_t flags = Settings.ViewFlags;
    if ((flags & (vfMini | vfBrief | vfTray)) || !(flags & vfVolume))
        return;
    readCDVolume();
}

void TVadrelMainForm::readCDVolume()
{
    int left = 0, right = 0;
    if (hooks.readCDVolume && hooks.readCDVolume(left, right)) {
        m_faders[0]->SetPosition(left);
        m_faders[1]->SetPosition(right);
    }
}

void TVadrelMainForm::volumeStep(bool up)
{
    TGlyphTrackBar *left = m_faders[0];
    TGlyphTrackBar *right = m_faders[1];
    const bool shown = left->isVisible() || right->isVisible();
    if (shown) {
        // The focused fader moves by its own step, as its own keys would move it.
        if (!left->hasFocus() && !right->hasFocus())
            right->setFocus();
        TGlyphTrackBar *focused = left->hasFocus() ? left : right;
        focused->ChangePosition(focused->Position() + (up ? -1 : 1) * focused->LineSize(), false);
        return;
    }
    // Up raises the volume, which lowers the fader position.
    const int step = up ? -left->LineSize() : left->LineSize();
    const int before = left->Position();
    left->SetPosition(before + step);
    const int delta = left->Position() - before;
    if (!Settings.LockChannels)
        right->SetPosition(right->Position() + step);
    applyFaderChange(0, delta);
}
