/*
 * Reads and writes whole files for tests and compares results with stored golden files.
 */
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

::testing::AssertionResult writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ::testing::AssertionFailure()
            << "cannot write " << qPrintable(path) << ": " << qPrintable(file.errorString());
    // write() may only fill a buffer, so flush() is needed to bring out errors such as a full
    // disk.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return ::testing::AssertionFailure()
            << "short write to " << qPrintable(path) << ": " << qPrintable(file.errorString());
    return ::testing::AssertionSuccess();
}

QString testDataPath(const QString &relative)
{
    return QStringLiteral(VADREL_TEST_DATA_DIR "/") + relative;
}

QByteArray readTestData(const QString &relative)
{
    QFile file(testDataPath(relative));
    // EXPECT_TRUE records the failure but does not leave the function, so the caller goes on with
    // an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "missing test data " << qPrintable(relative);
    return file.readAll();
}

void expectGolden(const QByteArray &actual, const QString &relative)
{
    if (qEnvironmentVariableIsSet("VADREL_UPDATE_GOLDEN")) {
        // The comparison still runs after the rewrite and reads the new file back, so a successful
        // update passes.
        EXPECT_TRUE(writeFile(testDataPath(relative), actual));
    }
    const QByteArray expected = readTestData(relative);
    if (actual == expected)
        return;
    // Keeps the relative path, so golden files of the same name in different folders do not
    // overwrite each other's results.
    const QString written = QStringLiteral(VADREL_BINARY_DIR "/golden/") + relative;
    EXPECT_TRUE(writeFile(written, actual));
    EXPECT_EQ(actual.toStdString(), expected.toStdString())
        << "differs from the golden file " << qPrintable(relative) << "; the result is in " << qPrintable(written);
}
