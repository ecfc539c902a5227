// Disc images for the CD device tests.
#include "cd_test_images.h"

#include <gtest/gtest.h>

#include "platform/cd_device_factory.h"
#include "test_files.h"

// Writes test images into the temporary folder and builds a device on one. A failed write marks
// the test as failed but does not stop it, so callers still get a string back.
QString TestImages::write(const QString &name, const QList<ImageTrack> &tracks)
{
    QString error;
    const auto image = writeCueBinImage(m_dir.filePath(name + QStringLiteral(".cue")), tracks, &error);
    EXPECT_TRUE(image.has_value()) << error.toStdString();
    return image ? image->cuePath : QString();
}

QString TestImages::writeText(const QString &name, const QByteArray &text)
{
    QString path = m_dir.filePath(name);
    EXPECT_TRUE(writeFile(path, text));
    return path;
}

std::unique_ptr<CdDevice> createDeviceForImage(const QString &cue)
{
    CdDeviceParts parts;
    // The path is captured by value because the device may ask for its drives after this function
    // has returned.
    parts.drives = [cue] { return CdDriveTable({}, { cue }); };
    std::unique_ptr<CdDevice> device = createCdDevice(std::move(parts));
    device->configure(QStringLiteral("D:"));
    return device;
}
