/*
 * Turns what the drive reports into the two identifiers of a disc. The key comes from the media
 * identity alone; the query text comes from the track starts and the length of the last track,
 * which ReadCDDBQuery collects in MSF format and hands to CDDBQueryFromToc as frames. The
 * overloads without a device argument work on the program-wide CDDevice. Of these only the key
 * reader reports a failed request to the user; the query reader returns an empty text when no disc
 * can be used.
 */
#include "core/disc_identifiers.h"

#include "core/cd_operations.h"
#include "platform/cd_device.h"

QString DiscKeyFromIdentity(const QString &identity)
{
    // Cut before trimming, so leading blanks count towards the 20 characters.
    const QString text = identity.left(20).trimmed();
    bool ok = false;
    const int32_t value = text.toInt(&ok, 10);
    if (!ok)
        return kUnknownDiscKey;
    // The cast keeps negative numbers usable: 305419896 gives 12345678, and -1 gives FFFFFFFF.
    return QString::number(uint32_t(value), 16).toUpper();
}

int CDDBSum(int x)
{
    int sum = 0;
    while (x > 0) {
        sum += x % 10;
        x /= 10;
    }
    return sum;
}

QString CDDBQueryFromToc(const std::vector<uint32_t> &startFrames, uint32_t lastTrackLengthFrames)
{
    const size_t n = startFrames.size();
    if (n == 0)
        return {};
    int checksum = 0;
    for (uint32_t frames : startFrames)
        checksum += CDDBSum(int(frames / 75));
    const uint32_t leadOut = startFrames.back() + lastTrackLengthFrames + 1;
    // Both ends are cut to whole seconds before subtracting, which can differ by one from the
    // seconds of the frame difference.
    const uint32_t playingTime = leadOut / 75 - startFrames.front() / 75;
    // The id holds the checksum in the top byte, the playing time in the middle two and the track
    // count in the lowest. One track starting at frame 150 with a length of 14999 has its lead-out
    // at 15150, so the checksum is 2, the time 202 - 2 = 200 seconds and the id 0200c801.
    const uint32_t id = uint32_t(checksum % 255) << 24 | playingTime << 8 | uint32_t(n);

    QString query = QStringLiteral("cddb+query+%1+%2+").arg(id, 8, 16, QLatin1Char('0')).arg(n);
    for (uint32_t frames : startFrames)
        query += QString::number(frames) + QLatin1Char('+');
    query += QString::number(leadOut / 75);
    return query;
}

QString CDDBDiscIDFromQuery(const QString &query)
{
    // The prefix "cddb+query+" is 11 characters long, so the id starts at index 11.
    return query.mid(11, 8);
}

bool ReadDiscKey(CdDevice &device, QString &key)
{
    QString identity;
    if (!device.mediaIdentity(identity))
        return false;
    key = DiscKeyFromIdentity(identity);
    return true;
}

QString ReadCDDBQuery(CdDevice &device)
{
    // The destructor sets TMSF again on each way out, including the early return. Positions
    // elsewhere in the program are decoded as TMSF and would be misread in MSF.
    struct RestoreFormat
    {
        CdDevice &device;
        ~RestoreFormat() { device.setTimeFormat(CdTimeFormat::TMSF); }
    } restore { device };

    device.setTimeFormat(CdTimeFormat::MSF);
    int n = 0;
    if (!device.trackCount(n) || n <= 0)
        return {};
    // A CD has at most 99 tracks.
    n = std::min(n, 99);
    std::vector<uint32_t> starts;
    starts.reserve(size_t(n));
    for (int t = 1; t <= n; ++t) {
        uint32_t msf = 0;
        if (!device.trackPosition(t, msf))
            msf = 0;
        starts.push_back(FramesOfMSF(msf));
    }
    uint32_t length = 0;
    if (!device.trackLength(n, length))
        length = 0;
    return CDDBQueryFromToc(starts, FramesOfMSF(length));
}

bool ReadDiscKey(QString &key, MessageDialogs &messages)
{
    if (!CDDevice)
        return false;
    if (ReadDiscKey(*CDDevice, key))
        return true;
    ShowDeviceError(messages);
    return false;
}

QString CDDBQueryString()
{
    if (DiscUnavailable() || !CDDevice)
        return {};
    return ReadCDDBQuery(*CDDevice);
}
