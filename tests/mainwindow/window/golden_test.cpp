// The full view in one fixed state, compared pixel for pixel with the stored picture. Run with
// VADREL_UPDATE_GOLDEN=1 to write the picture anew (then look at it before committing it).
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>

#include "core/cd_operations.h"
#include "main_window_rig.h"
#include "settings/settings_record.h"

namespace {

const QString kGolden = QStringLiteral(VADREL_TEST_DATA_DIR "/mainwindow/full_view/playing.png");

TEST(MainWindowGolden, FullViewPlayingTrackTwo)
{
    // Text is drawn by the system's fonts; the picture was made with DejaVu Sans.
    if (QFontInfo(QFont()).family() != QStringLiteral("DejaVu Sans"))
        GTEST_SKIP() << "the default font is " << qPrintable(QFontInfo(QFont()).family());
    MainWindowRig rig(silentTracks({ 30, 185, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130 }));
    // Track 2 of 12 playing at 1:05 (no track change, so shuffle takes no step), shuffle and repeat
    // lit, the clock at 12:34:56.
    Settings.ShuffleMode = true;
    rig.form->show();
    rig.form->updateModeLamps();
    rig.engine->cd().SeekToTrack(2);
    rig.engine->Play();
    rig.run(65 * 1000);
    rig.form->updateClock();
    const QImage image = rig.picture();
    if (qEnvironmentVariableIsSet("VADREL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(kGolden).path());
        ASSERT_TRUE(image.save(kGolden));
        GTEST_SKIP() << "written " << qPrintable(kGolden);
    }
    QImage expected(kGolden);
    ASSERT_FALSE(expected.isNull()) << "missing " << qPrintable(kGolden);
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), expected.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) != (expected.pixel(x, y) | 0xFF000000u)) {
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
    if (differing) {
        image.save(QStringLiteral(VADREL_BINARY_DIR "/mainwindow_full_view_actual.png"));
        FAIL() << differing << " pixels differ, the first at " << first.x() << ", " << first.y()
               << "; the picture is in " VADREL_BINARY_DIR "/mainwindow_full_view_actual.png";
    }
}

} // namespace
