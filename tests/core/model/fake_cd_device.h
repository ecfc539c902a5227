// A CD device that answers from a table of contents held in memory (absolute frame offsets, the
// last track reported one frame short, as the drive does), with switchable failures.
#pragma once

#include "platform/cd_device.h"

#include <map>
#include <vector>

// Lets code written for CdDevice run without a drive. A test fills the public fields first; the
// position, length and media queries then work out their answers from them, and the transport
// calls succeed without doing anything more than play() records. Positions and lengths come back
// packed as minutes, seconds and frames whatever time format is set, so a test that cares about
// the format has to look at the formats list.
class FakeCdDevice : public CdDevice
{
public:
    std::vector<uint32_t> startFrames; // per track, lead-in included
    uint32_t leadOutFrames = 0;
    std::vector<bool> audio; // per track; missing entries fail the type query
    QString identity = QStringLiteral("0");
    bool identityFails = false;
    // Track numbers start at 1, so 0 makes no request fail.
    int failPositionOf = 0; // this track's position request fails
    CdMode currentMode = CdMode::Stopped;
    uint32_t currentPosition = packTMSF(1, 0, 0, 0);
    // Keeps a temporary switch visible after it has been undone, when timeFormat() shows only the
    // last one.
    std::vector<CdTimeFormat> formats; // every format set, in order
    int plays = 0;

    void configure(const QString &element) override { m_element = element; }
    QString element() const override { return m_element; }
    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    CdMode mode() override { return currentMode; }
    void setTimeFormat(CdTimeFormat format) override
    {
        m_format = format;
        formats.push_back(format);
    }
    CdTimeFormat timeFormat() const override { return m_format; }
    bool trackCount(int &count) override
    {
        count = int(startFrames.size());
        return true;
    }
    bool trackPosition(int track, uint32_t &position) override
    {
        // On failure position is left untouched, so the caller must supply its own fallback.
        if (track == failPositionOf || track < 1 || track > int(startFrames.size()))
            return false;
        position = msf(startFrames[size_t(track - 1)]);
        return true;
    }
    bool trackLength(int track, uint32_t &length) override
    {
        if (track < 1 || track > int(startFrames.size()))
            return false;
        // With starts 150 and 17100 and lead-out 53175, track 1 is 17100 - 150 = 16950 frames and
        // track 2 is 53174 - 17100 = 36074.
        const uint32_t end = size_t(track) < startFrames.size() ? startFrames[size_t(track)] : leadOutFrames - 1;
        length = msf(end - startFrames[size_t(track - 1)]);
        return true;
    }
    bool position(uint32_t &pos) override
    {
        pos = currentPosition;
        return true;
    }
    std::optional<bool> mediaPresent() override { return !startFrames.empty(); }
    std::optional<bool> trackIsAudio(int track) override
    {
        if (track < 1 || size_t(track) > audio.size())
            return std::nullopt;
        return bool(audio[size_t(track - 1)]);
    }
    bool mediaIdentity(QString &text) override
    {
        if (identityFails)
            return false;
        text = identity;
        return true;
    }
    bool seek(uint32_t) override { return true; }
    bool rewind() override { return true; }
    bool play() override
    {
        // playFrom() ends up here too, so both kinds of start are counted and the requested
        // position is dropped.
        ++plays;
        currentMode = CdMode::Playing;
        return true;
    }
    bool playFrom(uint32_t) override { return play(); }
    bool pause() override { return true; }
    // Leaves currentMode alone: after play() the device still reports Playing until the test
    // changes it.
    bool stop() override { return true; }
    bool seekAndWait(uint32_t) override { return true; }
    bool setDoorOpen(bool) override { return true; }
    bool setChannelEnabled(CdChannel, bool) override { return true; }
    int lastError() const override { return 0; }
    QString errorText(int) const override { return QStringLiteral("fake error"); }

    // A minute is 60 * 75 = 4500 frames, so 17100 becomes 3:48:00 and 36074 becomes 8:00:74.
    static uint32_t msf(uint32_t frames) { return packMSF(frames / 4500, frames / 75 % 60, frames % 75); }

private:
    QString m_element;
    bool m_open = false;
    CdTimeFormat m_format = CdTimeFormat::TMSF;
};
