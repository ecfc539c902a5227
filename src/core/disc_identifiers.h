// The two identifiers of a disc: the DiscKey (its section name in cdplayer.ini, from the drive's
// media identity) and the CDDB disc id with its query text (from the table of contents). The
// computations are plain functions over the numbers the drive reports; the device readers wrap
// them.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class CdDevice;
class MessageDialogs;

// The key of discs whose identity is not a usable number; they all share one section.
inline const QString kUnknownDiscKey = QStringLiteral("???????");

// The first 20 characters of the identity read as a signed 32-bit decimal number, in upper-case
// hexadecimal without leading zeros; kUnknownDiscKey when they are not such a number.
QString DiscKeyFromIdentity(const QString &identity);

// Sum of the decimal digits of x; 0 for x <= 0.
int CDDBSum(int x);

inline uint32_t FramesOfMSF(uint32_t msf)
{
    return (msf & 0xFF) * 4500 + ((msf >> 8) & 0xFF) * 75 + ((msf >> 16) & 0xFF);
}

// The CDDB query text from the tracks' start offsets in frames (lead-in included, as the drive
// reports them) and the drive's length of the last track in frames (one frame short of the
// lead-out). Empty without tracks.
QString CDDBQueryFromToc(const std::vector<uint32_t> &startFrames, uint32_t lastTrackLengthFrames);

// The 8-digit id inside a query text (characters 12 to 19); empty for an empty query.
QString CDDBDiscIDFromQuery(const QString &query);

// Reads the media identity of the disc in `device` into `key`. False when the request fails; the
// key is then left as it was.
bool ReadDiscKey(CdDevice &device, QString &key);

// The same on the program's device CDDevice: a failed request shows the device's error text.
bool ReadDiscKey(QString &key, MessageDialogs &messages);

// The query text of the disc in CDDevice; empty when no disc can be used (DiscUnavailable).
QString CDDBQueryString();

// Reads the table of contents (the time format is MSF meanwhile and TMSF again afterwards, also
// when a request fails) and builds the query text. A failed position request counts as 0:00:00.
QString ReadCDDBQuery(CdDevice &device);
