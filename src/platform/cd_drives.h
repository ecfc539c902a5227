// The drive letters of the CD drives: the system's drives (/dev/sr0, /dev/sr1, … in natural order)
// get D, E, F …, and each disc image named on the command line takes the next letter after them.
// Letters stop at Z; drives beyond it have no letter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct CdDrive
{
    char letter = 0;
    QString path; // device node or image file
    bool isImage = false;
};

class CdDriveTable
{
public:
    CdDriveTable() = default;
    CdDriveTable(const QStringList &devices, const QStringList &images);

    // The system's CD drive nodes (sr<number>) in `folder`, in natural order.
    static QStringList scanDevices(const QString &folder = QStringLiteral("/dev"));

    const QList<CdDrive> &drives() const { return m_drives; }
    const CdDrive *find(char letter) const;
    bool isCdDrive(char letter) const { return find(letter) != nullptr; }

    static constexpr char kFirstLetter = 'D';

private:
    QList<CdDrive> m_drives;
};

// Where the program's drives come from, asked each time the table is needed.
using CdDriveSource = std::function<CdDriveTable()>;

// The program's drives: the system's drives as they are at each call, and the images given at
// start (made absolute now, so that a later change of folder does not move them).
CdDriveSource systemCdDrives(const QStringList &images = {});
