// The disc sections as the database window reads them: in file order, each key present or
// missing as the file has it, a stopped read keeping what it read, and a file that cannot be read
// said so.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "database/disc_sections.h"
#include "test_files.h"

TEST(DiscSections, EachSectionInFileOrderWithTheKeysItHas)
{
    // The three sections cover a key that has a value, a key that is there but empty (TITLE= in
    // the second) and keys that are absent. The key names mix upper, lower and mixed case on
    // purpose.
    const QByteArray file = "[7a0b3c0d]\r\nnumtracks=12\r\nTitle=Blue\r\nartist=Someone\r\nCATEGORY=jazz\r\n"
                            "0=One\r\n[7a0b3c0e]\r\nTITLE=\r\nDATE=1999\r\nRecordLabel=Label & Co\r\n[empty]\r\n";
    const TDiscSectionsRead read = ReadDiscSectionsFromBytes(file);
    // An assertion rather than an expectation, because the lines below index sections 0 to 2 and
    // would run past the end of a shorter result.
    ASSERT_EQ(read.sections.size(), 3U);
    const TDiscSectionRecord &first = read.sections[0];
    EXPECT_EQ(first.section, QStringLiteral("7a0b3c0d"));
    EXPECT_EQ(first.numTracks, QStringLiteral("12"));
    EXPECT_EQ(first.title, QStringLiteral("Blue")) << "names ignore letter case";
    EXPECT_EQ(first.artist, QStringLiteral("Someone"));
    EXPECT_EQ(first.category, QStringLiteral("jazz"));
    EXPECT_FALSE(first.date.has_value());
    EXPECT_FALSE(first.recordLabel.has_value());
    const TDiscSectionRecord &second = read.sections[1];
    // An optional without a value is unequal to any QString, so this comparison passes only if the
    // key was found. An absent TITLE would fail here, not pass as an empty text.
    EXPECT_EQ(second.title, QString()) << "present but empty";
    EXPECT_TRUE(second.title.has_value());
    EXPECT_FALSE(second.numTracks.has_value());
    EXPECT_EQ(second.date, QStringLiteral("1999"));
    EXPECT_EQ(second.recordLabel, QStringLiteral("Label & Co"));
    EXPECT_EQ(read.sections[2].section, QStringLiteral("empty"));
    EXPECT_TRUE(read.complete);
    EXPECT_TRUE(read.error.isEmpty());
}

TEST(DiscSections, AStoppedReadKeepsWhatItReadAndAnUnreadableFileIsSaidSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cdplayer.ini"));
    QByteArray file;
    // Section disc0 holds title T0 and so on up to disc99 with T99, so a title tells the position
    // of its section in the file.
    for (int i = 0; i < 100; ++i)
        file += "[disc" + QByteArray::number(i) + "]\nTITLE=T" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(writeFile(path, file));
    int asked = 0;
    // The callback reports progress and decides whether to go on. It answers true nine times and
    // false on the tenth call, and the read must then hold ten sections, T0 to T9, with complete
    // left false.
    const TDiscSectionsRead stopped = ReadDiscSections(path, [&](double progress) {
        EXPECT_GE(progress, 0.0);
        EXPECT_LT(progress, 1.0);
        return ++asked < 10;
    });
    EXPECT_FALSE(stopped.complete);
    EXPECT_EQ(stopped.sections.size(), 10U);
    EXPECT_EQ(stopped.sections.back().title, QStringLiteral("T9"));

    const TDiscSectionsRead all = ReadDiscSections(path);
    EXPECT_EQ(all.sections.size(), 100U);
    EXPECT_TRUE(all.complete);

    // A path with nothing behind it gives no sections and no error, in contrast to the folder
    // below, which exists but cannot be read as a file.
    const TDiscSectionsRead missing = ReadDiscSections(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.sections.empty());
    EXPECT_TRUE(missing.error.isEmpty()) << "a missing file is an empty database";

    // A directory under the file's name makes the read fail without changing permissions, which
    // would not stop a test run as root.
    QDir().mkpath(dir.filePath(QStringLiteral("folder.ini")));
    const TDiscSectionsRead folder = ReadDiscSections(dir.filePath(QStringLiteral("folder.ini")));
    EXPECT_TRUE(folder.sections.empty());
    EXPECT_FALSE(folder.error.isEmpty());
}
