// The drive table: system drives first, disc images after them.
#include "platform/cd_drives.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QtCore/qglobal.h>
#include <algorithm>

CdDriveTable::CdDriveTable(const QStringList &devices, const QStringList &images)
{
    char letter = kFirstLetter;
    auto add = [&](const QString &path, bool image) {
        if (letter > 'Z')
            return;
        m_drives.append(CdDrive { letter++, path, image });
    };
    for (const QString &device : devices)
        add(device, false);
    for (const QString &image : images)
        add(image, true);
}

QStringList CdDriveTable::scanDevices(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^sr[0-9]+$"));
    QStringList devices;
    const QStringList names = QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (pattern.match(name).hasMatch())
            devices << QDir(folder).filePath(name);
    }
    // sr2 before sr10: by the number after "sr".
    auto number
        = [](const QString &path) { return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 3).toInt(); };
    std::sort(
        devices.begin(), devices.end(), [&](const QString &a, const QString &b) { return number(a) < number(b); });
    return devices;
}

const CdDrive *CdDriveTable::find(char letter) const
{
    const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    for (const CdDrive &drive : m_drives) {
        if (drive.letter == upper)
            return &drive;
    }
    return nullptr;
}

namespace {
// The images named at start; the system's drives are looked up afresh each time, as a drive
// may be plugged in while the program runs.
QStringList &discImages()
{
    static QStringList images;
    return images;
}
QMutex &discImagesMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

void setCdDiscImages(const QStringList &images)
{
    QStringList absolute;
    for (const QString &image : images)
        absolute << QFileInfo(image).absoluteFilePath();
    QMutexLocker lock(&discImagesMutex());
    discImages() = absolute;
}

CdDriveTable systemCdDrives()
{
    QStringList images;
    {
        QMutexLocker lock(&discImagesMutex());
        images = discImages();
    }
    return CdDriveTable(CdDriveTable::scanDevices(), images);
}

bool isCdDriveLetter(char letter)
{
    return systemCdDrives().isCdDrive(letter);
}

QString cdDrivePath(char letter)
{
    const CdDriveTable table = systemCdDrives();
    const CdDrive *drive = table.find(letter);
    return drive ? drive->path : QString();
}
