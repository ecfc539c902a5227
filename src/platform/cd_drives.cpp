// The drive table: system drives first, disc images after them.
#include "platform/cd_drives.h"

#include <QDir>
#include <QFileInfo>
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

CdDriveSource systemCdDrives(const QStringList &images)
{
    QStringList absolute;
    for (const QString &image : images)
        absolute << QFileInfo(image).absoluteFilePath();
    // The system's drives are looked up afresh each time, as a drive may be plugged in while the
    // program runs; the images stay those named at start.
    return [absolute] { return CdDriveTable(CdDriveTable::scanDevices(), absolute); };
}
