// The preferences beside the record: kept across a save and a load, other keys untouched, a damaged
// value read as the default, a file that cannot be read never written over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/app_paths.h"
#include "settings/extra_settings.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// ExtraSettings is a global shared by all tests, so it is reset on both sides of each one.
class ExtraSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ExtraSettings = {}; }
    void TearDown() override { ExtraSettings = {}; }

    TempHome home;
    // Members are initialised in the order they are declared: home must stay above path, so that
    // the path is asked for once the temporary home exists.
    QString path = AppPaths::extraSettingsFile();
};

} // namespace

TEST_F(ExtraSettingsTest, LivesBesideTheRecordAndIsWrittenOnlyWhenSomethingChanged)
{
    EXPECT_EQ(QFileInfo(path).dir(), QFileInfo(AppPaths::settingsFile()).dir());
    TExtraSettingsFile file(path);
    EXPECT_TRUE(file.LoadExtraSettings());
    EXPECT_TRUE(ExtraSettings.CaptureSource.isEmpty());
    EXPECT_TRUE(file.SaveExtraSettings());
    EXPECT_FALSE(QFile::exists(path)) << "nothing changed, nothing written";

    ExtraSettings.CaptureSource = QStringLiteral("alsa_input.usb-Mic.analog-stereo");
    EXPECT_TRUE(file.SaveExtraSettings());
    ExtraSettings = {};
    // A second object and a cleared global mean that the value can only come from the file.
    TExtraSettingsFile again(path);
    EXPECT_TRUE(again.LoadExtraSettings());
    EXPECT_EQ(ExtraSettings.CaptureSource, QStringLiteral("alsa_input.usb-Mic.analog-stereo"));

    // Back to the default: the key goes.
    ExtraSettings.CaptureSource.clear();
    EXPECT_TRUE(again.SaveExtraSettings());
    // A default value is stored by leaving its key out, not by writing an empty one.
    EXPECT_FALSE(readFile(path).contains("CaptureSource"));
}

TEST_F(ExtraSettingsTest, KeysOfOtherVersionsStayAndDamagedValuesReadAsTheDefault)
{
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, "; kept\r\n[Visualisation]\r\nCaptureSource=mic\x01one\r\nFuture=1\r\n[Later]\r\nKey=value\r\n");
    TExtraSettingsFile file(path);
    EXPECT_TRUE(file.LoadExtraSettings());
    EXPECT_TRUE(ExtraSettings.CaptureSource.isEmpty()) << "a control character in a source name";
    ExtraSettings.CaptureSource = QStringLiteral("line_in");
    EXPECT_TRUE(file.SaveExtraSettings());
    const QByteArray saved = readFile(path);
    // The whole file is compared: only the damaged value is replaced, while the comment, the
    // unknown key and section, the order and the CRLF line ends stay.
    EXPECT_EQ(saved, "; kept\r\n[Visualisation]\r\nCaptureSource=line_in\r\nFuture=1\r\n[Later]\r\nKey=value\r\n");
}

TEST_F(ExtraSettingsTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // Opening a folder as a file fails whatever rights the user running the test has.
    QDir().mkpath(path); // a folder where the file should be
    TExtraSettingsFile file(path);
    EXPECT_FALSE(file.LoadExtraSettings());
    EXPECT_FALSE(file.errorText().isEmpty());
    EXPECT_TRUE(ExtraSettings.CaptureSource.isEmpty());
    // A changed value makes this a real save; with nothing changed, SaveSettings' counterpart here
    // would return true without writing.
    ExtraSettings.CaptureSource = QStringLiteral("line_in");
    EXPECT_FALSE(file.SaveExtraSettings());
    EXPECT_TRUE(QFileInfo(path).isDir());
}
