/*
 * Turns the track table of a TAudioCD and a packed TMSF position into seconds and into the
 * finished texts for the title, the caption and the tray tip. No function here keeps state between
 * calls, and the disc is only read. TimeDisplayValue and MinimizedTitle follow the same numbering
 * of the time display modes, so a change to one has to be matched in the other and in the names
 * table. Numbers outside a table or outside the disc's tracks yield an empty text or 0.
 */
#include "core/time_format.h"

#include <algorithm>

#include "core/audio_cd.h"
#include "platform/cd_device.h"

namespace {

// The width of two is a minimum: 5 becomes "05", while 100 would stay "100".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString DeviceModeName(int mode)
{
    static const char *const names[] = { "Not ready", "Stopped", "Playing", "Recording", "Seeking", "Paused", "Open" };
    return mode >= 0 && mode < 7 ? QString::fromLatin1(names[mode]) : QString();
}

QString TimeDisplayModeName(int mode)
{
    static const char *const names[] = { "Track elapsed time", "Track remaining time", "Track total time",
        "Disc elapsed time", "Disc remaining time", "Disc total time" };
    return mode >= 0 && mode < kTimeDisplayModeCount ? QString::fromLatin1(names[mode]) : QString();
}

int TimeDisplayValue(const TAudioCD &cd, int mode, int track, uint32_t position)
{
    if (track < 1 || track > cd.TrackCount())
        return 0;
    const TTrack &t = cd.Tracks(track - 1);
    // The frames are dropped, so the value changes only on whole seconds.
    const int elapsed = int(tmsfMinutes(position)) * 60 + int(tmsfSeconds(position));
    int value = 0;
    // With Start 200, Length 180, a disc of 3000 seconds and a position of 1:05, elapsed is 65:
    // mode 1 gives 115, mode 3 gives 265 and mode 4 gives 2735.
    switch (mode) {
    case 1:
        value = t.Length - elapsed;
        break;
    case 2:
        value = t.Length;
        break;
    case 3:
        value = t.Start + elapsed;
        break;
    case 4:
        value = cd.Length - (t.Start + elapsed);
        break;
    case 5:
        value = cd.Length;
        break;
    default:
        value = elapsed;
        break;
    }
    // A drive may report a position a moment past a track's end; the display never shows "-0:01".
    return std::max(value, 0);
}

QString MinimizedTitle(int mode, int track, int minutes, int seconds)
{
    const QString time = QString::number(minutes) + QLatin1Char(':') + twoDigits(seconds);
    // The whole-disc modes 3 to 5 show "CD" in place of the track number, and the remaining times,
    // modes 1 and 4, stand in angle brackets.
    switch (mode) {
    case 1:
        return QStringLiteral("CD : [%1]<%2>").arg(track).arg(time);
    case 3:
    case 5:
        return QStringLiteral("CD : [CD] %1").arg(time);
    case 4:
        return QStringLiteral("CD : [CD]<%1>").arg(time);
    default:
        return QStringLiteral("CD : [%1] %2").arg(track).arg(time);
    }
}

QString DiscCaption(const QString &artist, int mode)
{
    // The artist is joined on rather than passed through arg(), so a "%1" in a name stays as it
    // is.
    return QStringLiteral("Vadrel Studio - [") + artist + QStringLiteral("] - ") + DeviceModeName(mode);
}

QString TrayTipText(const QString &pattern, const TAudioCD &cd, uint32_t position)
{
    if (!cd.Described || cd.TrackCount() == 0)
        return QStringLiteral("Vadrel Studio - No Disc");
    // The position may name track 0 or one past the end, which would index outside the track list.
    // The count check above also keeps the clamp's bounds in order.
    const int track = std::clamp(int(tmsfTrack(position)), 1, cd.TrackCount());
    const QString time
        = QString::number(tmsfMinutes(position)) + QLatin1Char(':') + twoDigits(int(tmsfSeconds(position)));
    QString text = pattern;
    // QString::replace scans on after each inserted text, so an insert is never replaced again
    // by the same placeholder; a later placeholder may still match it.
    text.replace(QStringLiteral("%D"), cd.Title);
    text.replace(QStringLiteral("%A"), cd.Artist);
    text.replace(QStringLiteral("%T"), time);
    // The replacement is case-sensitive, which keeps %t apart from the %T handled before it.
    text.replace(QStringLiteral("%t"), cd.Tracks(track - 1).Name);
    text.replace(QStringLiteral("%n"), QString::number(track));
    // The cut comes last, so the limit applies to the expanded text and not to the template.
    return text.left(kTrayTipLimit);
}
