/*
 * Fills a temporary plug-ins folder with copies of the built test plug-ins or with raw bytes, and
 * reads back the fixed-size records that the recording plug-in appended to a file.
 */
#include "plugin_test_folder.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

TestPluginFolder::TestPluginFolder(const QStringList &names)
{
    for (const QString &name : names)
        add(name);
}

void TestPluginFolder::add(const QString &name, const QString &fileName)
{
    const QString target = filePath(fileName.isEmpty() ? name + QStringLiteral(".so") : fileName);
    // QFile::copy does not overwrite, so adding a second file under the same name is reported as a
    // failure.
    EXPECT_TRUE(QFile::copy(testPluginPath(name), target)) << target.toStdString();
}

void TestPluginFolder::write(const QString &fileName, const QByteArray &bytes)
{
    QFile file(filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::vector<TestPluginRecord> readPluginRecords(const QString &path)
{
    QFile file(path);
    std::vector<TestPluginRecord> records;
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const QByteArray bytes = file.readAll();
    // The division drops an incomplete record at the end: with records of 2336 bytes, a file of
    // 5000 gives two and leaves 328 bytes unread.
    records.resize(size_t(bytes.size()) / sizeof(TestPluginRecord));
    std::memcpy(records.data(), bytes.constData(), records.size() * sizeof(TestPluginRecord));
    return records;
}
