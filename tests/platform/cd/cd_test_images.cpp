// Disc images for the CD device tests.
#include "cd_test_images.h"

#include <QFile>
#include <gtest/gtest.h>

QString TestImages::write(const QString &name, const QList<ImageTrack> &tracks)
{
    QString error;
    const auto image = writeCueBinImage(m_dir.filePath(name + QStringLiteral(".cue")), tracks, &error);
    EXPECT_TRUE(image.has_value()) << error.toStdString();
    return image ? image->cuePath : QString();
}

QString TestImages::writeText(const QString &name, const QByteArray &text)
{
    QFile file(m_dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
}
