// Captures what plays (or a named input) through the visualisation's capture chain for a few
// seconds and writes what the window would have been given as a picture: one column per block,
// the spectrum of the left channel from the bottom (0 Hz) to the top (half the rate), its
// brightness the spectrum's value, and under it the block's peak level. With --eq BAND=LEVEL the
// equaliser runs with that band set, so its effect can be seen on what is captured.
//
//   vadrel_spectrogram OUT.png [--seconds N] [--rate R] [--bits B] [--source NAME] [--eq BAND=LEVEL]
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <vector>

#include "platform/wave_input.h"
#include "platform/wave_output.h"
#include "vis/audio_capture.h"
#include "vis/spectrum.h"

namespace {

struct Column
{
    std::array<uint8_t, kSpectrumColumns> spectrum {};
    uint8_t peak = 0;
};

QImage picture(const std::vector<Column> &columns)
{
    constexpr int kMeter = 20;
    QImage image(qMax<int>(1, int(columns.size())), kSpectrumColumns + kMeter + 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int x = 0; x < int(columns.size()); ++x) {
        const Column &column = columns[size_t(x)];
        for (int c = 0; c < kSpectrumColumns; ++c) {
            const int v = qMin(255, column.spectrum[size_t(c)] * 4);
            image.setPixel(x, kSpectrumColumns - 1 - c, qRgb(v, v, qMin(255, v / 2 + 40 * (v > 0))));
        }
        const int bar = column.peak * kMeter / 128;
        for (int y = 0; y < bar; ++y)
            image.setPixel(x, image.height() - 1 - y, qRgb(0, 200, 0));
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("the PNG file to write"));
    parser.addOptions({
        { QStringLiteral("seconds"), QStringLiteral("how long to capture"), QStringLiteral("N"), QStringLiteral("5") },
        { QStringLiteral("rate"), QStringLiteral("sampling rate"), QStringLiteral("R"), QStringLiteral("22050") },
        { QStringLiteral("bits"), QStringLiteral("8 or 16"), QStringLiteral("B"), QStringLiteral("16") },
        { QStringLiteral("source"), QStringLiteral("the input (default: what plays)"), QStringLiteral("NAME") },
        { QStringLiteral("eq"), QStringLiteral("an equaliser band 0..10 and its level -50..50"),
            QStringLiteral("BAND=LEVEL") },
    });
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: vadrel_spectrogram OUT.png [options]\n");
        return 2;
    }
    const int rate = parser.value(QStringLiteral("rate")).toInt();
    const int bits = parser.value(QStringLiteral("bits")).toInt();
    std::unique_ptr<WaveInput> input = createSoundServerInput();
    std::unique_ptr<WaveOutput> output = createSoundServerOutput();
    TEqualizer equalizer;
    TAudioCapture capture(*input, *output, equalizer);
    if (!capture.OpenWaveIn(rate, bits, 2, parser.value(QStringLiteral("source")))) {
        std::fprintf(stderr, "vadrel_spectrogram: the capture does not open\n");
        return 1;
    }
    std::printf("capturing %s\n", qPrintable(input->sourceName()));
    if (parser.isSet(QStringLiteral("eq"))) {
        const QStringList parts = parser.value(QStringLiteral("eq")).split(QLatin1Char('='));
        std::array<int32_t, TEqualizer::kBands> levels {};
        const int band = parts.value(0).toInt();
        if (parts.size() != 2 || band < 0 || band >= TEqualizer::kBands) {
            std::fprintf(stderr, "vadrel_spectrogram: --eq BAND=LEVEL, BAND 0..10\n");
            return 2;
        }
        levels[size_t(band)] = parts[1].toInt();
        equalizer.UpdateEqGains(levels, rate, capture.BlockFrames(), capture.OverlapFrames());
        capture.EqEnabled = true;
    }

    const TVisFormat format { 2, bits, capture.BlockFrames() };
    std::vector<Column> columns;
    TWaveBytes wave {};
    TSpectrumBytes spectrum {};
    QObject::connect(&capture, &TAudioCapture::blockReady, &capture, [&] {
        ConvertBlockToWave(capture.VisBlock().data(), capture.BlockBytes(), format, wave);
        ComputeSpectrum(wave, format, spectrum);
        Column column;
        std::copy_n(spectrum[0].begin(), kSpectrumColumns, column.spectrum.begin());
        column.peak = ComputePeaks(wave, format)[0];
        columns.push_back(column);
        capture.BlockWanted = true;
    });
    QElapsedTimer timer;
    timer.start();
    const qint64 ms = qint64(parser.value(QStringLiteral("seconds")).toDouble() * 1000);
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    capture.CloseWaveIn();
    std::printf("%zu blocks in %.1f s\n", columns.size(), double(timer.elapsed()) / 1000);
    if (!picture(columns).save(parser.positionalArguments()[0])) {
        std::fprintf(stderr, "vadrel_spectrogram: cannot write %s\n", qPrintable(parser.positionalArguments()[0]));
        return 1;
    }
    return 0;
}
