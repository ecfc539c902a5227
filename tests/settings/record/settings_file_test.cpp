// Loading and saving vadrel.cfg, and the proxy password's way through the credential store.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "file_size_limit.h"
#include "platform/testing/memory_credential_store.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

// Settings is a global, so each test starts and ends with the defaults. The store belongs to the
// fixture: two TSettingsFile objects in one test share it, like two runs of the program on one
// desktop.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override { Settings = TSettings {}; }
    void TearDown() override { Settings = TSettings {}; }

    // Lets the store's asynchronous answer arrive.
    static void settle(TSettingsFile &file)
    {
        // Stops as soon as the read has finished and gives up quietly after 50 rounds, so it is
        // the expectations after it that show a missing answer.
        for (int i = 0; i < 50 && !file.passwordReadFinished(); ++i)
            QCoreApplication::processEvents();
    }

    TempHome home;
    QString path = home.configDir() + QStringLiteral("/vadrel/vadrel.cfg");
    MemoryCredentialStore store;
};

} // namespace

TEST_F(SettingsFileTest, FirstRunKeepsDefaultsAndTheFirstSaveCreates3060Bytes)
{
    TSettingsFile file(path, &store);
    // A missing file counts as a successful load, and loading does not create it.
    EXPECT_TRUE(file.LoadSettings().ok);
    EXPECT_TRUE(Settings == TSettings {});
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_TRUE(file.SaveSettings().ok);
    const QByteArray saved = readFile(path);
    EXPECT_EQ(saved.size(), 3060);
    EXPECT_EQ(saved, encodeSettings(TSettings {}));
}

TEST_F(SettingsFileTest, EmptyFileKeepsEveryDefault)
{
    ASSERT_TRUE(writeFile(path, QByteArray()));
    TSettingsFile file(path, &store);
    EXPECT_TRUE(file.LoadSettings().ok);
    EXPECT_TRUE(Settings == TSettings {});
}

TEST_F(SettingsFileTest, PasswordLivesInTheStoreNotInTheFile)
{
    Settings.SavePassword = true;
    Settings.ProxyUserPass.set(QStringLiteral("s3cret"));
    TSettingsFile file(path, &store);
    ASSERT_TRUE(file.SaveSettings().ok);
    // The field's 256 bytes, from 0x660 up to 0x760, are all zero, its length byte included, so
    // not even the password's length is stored.
    EXPECT_EQ(readFile(path).mid(0x660, 256), QByteArray(256, '\0'));
    EXPECT_FALSE(readFile(path).contains("s3cret"));
    // Read without settle: the entry must be there once SaveSettings has returned.
    EXPECT_EQ(store.entries.value(kProxyPasswordKey), QStringLiteral("s3cret"));

    // Plays a restart: SavePassword has to come back from the file, the password from the store
    // once settle has let its answer in.
    Settings = TSettings {};
    TSettingsFile next(path, &store);
    ASSERT_TRUE(next.LoadSettings().ok);
    settle(next);
    EXPECT_TRUE(Settings.SavePassword);
    EXPECT_EQ(Settings.ProxyUserPass.text(), QStringLiteral("s3cret"));
}

TEST_F(SettingsFileTest, PasswordNotKeptWhenSavePasswordIsOff)
{
    // An entry from an earlier run: saving with the option off must remove it, not just skip
    // writing a new one.
    store.entries.insert(kProxyPasswordKey, QStringLiteral("old"));
    Settings.SavePassword = false;
    Settings.ProxyUserPass.set(QStringLiteral("typed this run"));
    TSettingsFile file(path, &store);
    ASSERT_TRUE(file.SaveSettings().ok);
    EXPECT_FALSE(store.entries.contains(kProxyPasswordKey));
    EXPECT_FALSE(readFile(path).contains("typed this run"));

    Settings = TSettings {};
    TSettingsFile next(path, &store);
    next.LoadSettings();
    settle(next);
    EXPECT_TRUE(Settings.ProxyUserPass.isEmpty());
}

TEST_F(SettingsFileTest, AFailedReadNeverDeletesTheStoredPassword)
{
    TSettings saved;
    saved.SavePassword = true;
    ASSERT_TRUE(writeFile(path, encodeSettings(saved)));
    store.entries.insert(kProxyPasswordKey, QStringLiteral("keep me"));

    // Loading still succeeds, because the file itself is readable; only the password stays empty.
    store.available = false; // the desktop's store does not answer at start
    TSettingsFile file(path, &store);
    ASSERT_TRUE(file.LoadSettings().ok);
    settle(file);
    EXPECT_TRUE(Settings.ProxyUserPass.isEmpty());

    store.available = true; // it answers again at the end of the run
    // SavePassword is on and the password in memory is empty, yet this save must not take that as
    // a wish to clear the entry.
    ASSERT_TRUE(file.SaveSettings().ok);
    EXPECT_EQ(store.entries.value(kProxyPasswordKey), QStringLiteral("keep me"));
    // The count also catches a removal followed by a new insert, which the check of the entry
    // would miss.
    EXPECT_EQ(store.removals, 0);
}

TEST_F(SettingsFileTest, WithoutAStoreThePasswordStaysInMemoryOnly)
{
    store.available = false;
    Settings.SavePassword = true;
    Settings.ProxyUserPass.set(QStringLiteral("only in memory"));
    TSettingsFile file(path, &store);
    // An unavailable store does not make the save fail, and the password must not fall back into
    // the file.
    EXPECT_TRUE(file.SaveSettings().ok);
    EXPECT_EQ(Settings.ProxyUserPass.text(), QStringLiteral("only in memory"));
    EXPECT_FALSE(readFile(path).contains("only in memory"));
}

TEST_F(SettingsFileTest, UnreadableFileStartsWithDefaultsAndSaysSoOnce)
{
    QDir().mkpath(path); // a folder where the file should be
    TSettingsFile file(path, &store);
    const auto first = file.LoadSettings();
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.report);
    EXPECT_TRUE(first.error.contains(path));
    EXPECT_TRUE(Settings == TSettings {});
    // The same object fails again but asks for no second report, so the user is told once.
    const auto second = file.LoadSettings();
    EXPECT_FALSE(second.ok);
    EXPECT_FALSE(second.report);
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFile)
{
    TSettings old;
    old.SeekDelta = 9;
    ASSERT_TRUE(writeFile(path, encodeSettings(old)));
    Settings.SeekDelta = 3;

    // A file-size limit makes the write stop short, like a full disk.
    const TSettingsFile::Result result = [&] {
        // 1000 bytes is less than the 3060 of a record, so the write has to stop part way. The
        // limit ends with the lambda, which keeps later writes, such as the test's own output, out
        // of it.
        const FileSizeLimit fullDisk(1000);
        TSettingsFile file(path, &store);
        return file.SaveSettings();
    }();

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.report);
    EXPECT_EQ(readFile(path), encodeSettings(old));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
