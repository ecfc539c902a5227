// The mixer window over a test mixer: lines to add, the window's parts by their object names, and
// what a strip's picture should look like.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "mixer/widgets/mixer_form.h"
#include "platform/testing/fake_mixer.h"
#include "settings/settings_record.h"

class TGlyphTrackBar;
class TGlyphButton;
class TBevelPanel;
class TStripIconView;

struct MixerWindow : ::testing::Test
{
    void SetUp() override;
    void TearDown() override;

    // A line of the mixer; a source when source >= 0 (its index follows the order of adding).
    static MixerLine line(int destination, int source, MixerComponent component, const QString &name, int channels = 2,
        bool hasVolume = true, bool hasMute = true);
    // "Playback" and "Recording", each with no sources yet.
    void addDestinations();
    uint32_t addSource(int destination, MixerComponent component, const QString &name,
        std::vector<uint32_t> volume = { 49151, 49151 }, bool muted = false, int channels = 2, bool hasMute = true);
    // Makes the window (shown, docked) and lets it settle.
    void open();

    TGlyphTrackBar *volumeSlider(int strip) const;
    TGlyphTrackBar *balanceSlider(int strip) const;
    TBevelPanel *namePanel(int strip) const;
    TStripIconView *icon(int strip) const;
    TGlyphButton *button(const char *name) const;
    std::vector<uint32_t> volumeOf(uint32_t line) const;

    // The icon picture as the window should draw it: icon `index` lit, or unlit when muted.
    static QImage expectedIcon(int index, bool muted);

    TSettings saved;
    FakeMixer mixer;
    std::unique_ptr<TMixerForm> form;
    uint32_t playback = 0, recording = 0;
};
