// One CDDB job: the download or the submission of one disc's description.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

enum : uint8_t {
    CDDBDownload = 0,
    CDDBSubmission = 1,
};

inline const QString JobKindNames[2] = { QStringLiteral("CD Downloading"), QStringLiteral("CD Submission") };

struct TCDDBJob
{
    uint8_t Kind = CDDBDownload;
    uint16_t TrackCount = 0;
    QString DiscKey;
    QString Query;
    bool FromQueue = false;
    QString Category; // a download gets it from the server's reply
    // Submissions only; a download leaves them empty.
    QString Artist;
    QString Title;
    QString ExtData; // stored form
    int32_t Revision = 0;
    QStringList TrackTitles;
    QStringList TrackExt;
};

// The disc id of a job: the third word of its query text ("cddb+query+<id>+...").
QString JobDiscID(const TCDDBJob &job);
