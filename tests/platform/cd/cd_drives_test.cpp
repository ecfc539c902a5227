// Drive letters: the system's drives in natural order from D, the disc images after them.
#include "platform/cd_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks how drive paths become letters, from a table built on given lists up to the program's own
// source, which scans the machine. Letters run on from D without gaps, system drives first, and
// lookups ignore case. Letters outside the assigned range, and a blank, are no CD drives.
TEST(CdDrives, LettersForDrivesThenImages)
{
    const CdDriveTable table({ "/dev/sr0", "/dev/sr1" }, { "/tmp/a.cue", "/tmp/b.toc" });
    ASSERT_EQ(table.drives().size(), 4);
    EXPECT_EQ(table.find('D')->path, "/dev/sr0");
    EXPECT_EQ(table.find('e')->path, "/dev/sr1");
    EXPECT_FALSE(table.find('E')->isImage);
    EXPECT_EQ(table.find('F')->path, "/tmp/a.cue");
    EXPECT_TRUE(table.find('G')->isImage);
    EXPECT_FALSE(table.isCdDrive('C'));
    EXPECT_FALSE(table.isCdDrive('H'));
    EXPECT_FALSE(table.isCdDrive(' '));
}

TEST(CdDrives, NoDrivesBeyondZ)
{
    QStringList images;
    for (int i = 0; i < 30; ++i)
        images << QStringLiteral("/tmp/%1.cue").arg(i);
    // D to Z is 23 letters, so the last seven of the 30 images get none.
    const CdDriveTable table({}, images);
    EXPECT_EQ(table.drives().size(), 23);
    EXPECT_EQ(table.drives().last().letter, 'Z');
}

TEST(CdDrives, ScanFindsDriveNodesInNaturalOrder)
{
    QTemporaryDir dir;
    // Only "sr" followed by nothing but digits counts, and the number decides the order: sr10
    // comes after sr2, though plain text sorting would put it first.
    for (const char *name : { "sr10", "sr2", "sr0", "sda", "sr", "sr1x" })
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    const QStringList found = CdDriveTable::scanDevices(dir.path());
    EXPECT_EQ(found, QStringList({ dir.filePath("sr0"), dir.filePath("sr2"), dir.filePath("sr10") }));
}

TEST(CdDrives, ProgramTableKeepsImagesAfterSystemDrives)
{
    const CdDriveSource drives = systemCdDrives({ QStringLiteral("relative.cue") });
    const QString absolute = QFileInfo(QStringLiteral("relative.cue")).absoluteFilePath();
    // A later change of folder does not move the image.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const CdDriveTable table = drives();
    // Restored before the next assertion, since a failing ASSERT returns at once and would leave
    // later tests in the temporary folder.
    QDir::setCurrent(before);
    // Counted on the running machine, so the test holds with or without real drives.
    const int devices = int(CdDriveTable::scanDevices().size());
    ASSERT_EQ(table.drives().size(), devices + 1);
    const CdDrive &image = table.drives().last();
    EXPECT_TRUE(image.isImage);
    EXPECT_EQ(image.path, absolute);
    EXPECT_TRUE(table.isCdDrive(image.letter));
    EXPECT_EQ(table.find(image.letter)->path, image.path);
}
