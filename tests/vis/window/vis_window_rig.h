// The visualisation window over a test capture and live output, with its messages recorded: its
// parts by object name, blocks to feed it, and what its meter shows.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "core/message_dlg.h"
#include "platform/testing/fake_wave_input.h"
#include "platform/testing/fake_wave_output.h"
#include "settings/color_schemes.h"
#include "settings/extra_settings.h"
#include "settings/settings_record.h"
#include "vis/widgets/vss_form.h"

// The settings are global, so each test gets the defaults and the old values are put back
// afterwards. A test changes Settings, `answer` or the fakes first and then calls open(), which
// creates the window from them.
struct VisWindow : ::testing::Test
{
    void SetUp() override
    {
        saved = Settings;
        savedExtra = ExtraSettings;
        Settings = defaultSettings();
        ApplyColorScheme(0);
        Settings.Animation = false;
        Settings.Transition = false;
        ExtraSettings = {};
    }
    void TearDown() override
    {
        // The window goes first, so whatever it does on closing still meets the test's settings
        // and not the restored ones.
        form.reset();
        Settings = saved;
        ExtraSettings = savedExtra;
    }
    void open()
    {
        form = std::make_unique<TVSSForm>(input, output, messages, nullptr, pluginHelper);
        form->OnNotice = [this](const QString &text) { notices << text; };
        form->show();
        QCoreApplication::processEvents();
    }
    // A missing part is reported and null returned; an ASSERT cannot be used in a function with a
    // return value.
    template<typename T = QWidget> T *part(const char *name) const
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char *name, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(part(name), button, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
    }
    // A block of the capture's current format, every sample at `level` (-1..1) of full scale.
    std::vector<uint8_t> block(double level) const
    {
        // Size and layout follow the format the capture was last opened with, so a block made
        // after a restart fits the new format. Mono at 16 bits with 1792 frames gives 3584 bytes.
        const int frames = form->Capture().BlockFrames();
        const int channels = input.format.channels, bits = input.format.bits;
        std::vector<uint8_t> bytes;
        for (int i = 0; i < frames * channels; ++i) {
            if (bits == 8) {
                // 8-bit samples are unsigned around 128: level 0 gives 128, 1 gives 255 and -1
                // gives 1.
                bytes.push_back(uint8_t(std::clamp(128 + int(level * 127), 0, 255)));
            } else {
                // 16-bit samples are signed, low byte first: level 1 gives 32767, stored as FF 7F.
                const int16_t v = int16_t(level * 32767);
                bytes.push_back(uint8_t(v & 0xFF));
                bytes.push_back(uint8_t((v >> 8) & 0xFF));
            }
        }
        return bytes;
    }
    // Feeds blocks until the window has handled one more.
    void handleBlock(double level)
    {
        // A block may go by without being handled, so up to three are fed; the test fails if the
        // count has not risen by then.
        const int before = form->BlocksHandled();
        for (int i = 0; i < 3 && form->BlocksHandled() == before; ++i) {
            input.feed(block(level));
            QCoreApplication::processEvents();
        }
        ASSERT_GT(form->BlocksHandled(), before);
    }
    int meterHeight() const
    {
        const QImage &meter = form->MeterPicture();
        int lit = 0;
        // Counts the pixels in column 5 that are not black; the mask leaves alpha out of the
        // comparison.
        for (int y = 0; y < meter.height(); ++y)
            lit += (meter.pixel(5, y) & 0xFFFFFF) != 0;
        return lit;
    }

    TSettings saved;
    TExtraSettings savedExtra;
    FakeWaveInput input;
    FakeWaveOutput output;
    QStringList shown;
    QString pluginHelper; // empty: the one beside the program
    TMessageAnswer answer { mrOk, false };
    // Reads `answer` when a message is shown, so a test can change it at any time before that.
    MessageDialogs messages { [this](const TMessageRequest &r) {
        shown << r.message;
        return answer;
    } };
    QStringList notices;
    // Declared last and so destroyed first, before the input, output and messages it was given.
    std::unique_ptr<TVSSForm> form;
};
