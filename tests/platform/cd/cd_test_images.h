// Disc images shared by the CD device tests, written into a temporary folder per test.
#pragma once

#include "platform/cd_device.h"
#include "platform/testing/disc_image_writer.h"

#include <QTemporaryDir>
#include <memory>

class TestImages
{
public:
    // Writes `name`.cue/.bin with the tracks; fails the current test when that is impossible.
    QString write(const QString &name, const QList<ImageTrack> &tracks);
    QString path(const QString &file) const { return m_dir.filePath(file); }
    // Writes a text file (a hand-made cue sheet or table of contents).
    QString writeText(const QString &name, const QByteArray &text);

private:
    QTemporaryDir m_dir;
};

// The program's own CD device with one drive, D:, that holds the image `cue`; configured for D:,
// not yet opened.
std::unique_ptr<CdDevice> createDeviceForImage(const QString &cue);
