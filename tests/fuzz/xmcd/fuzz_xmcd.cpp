// Any xmcd record read into a disc gives bounded texts that stay on one line, and the disc's
// texts written back as a submission read again without growing.
#include <cstddef>
#include <cstdint>

#include "cddb/cddb_job.h"
#include "cddb/cddb_protocol.h"
#include "cddb/xmcd_record.h"
#include "core/audio_cd.h"

#include "../fuzz_check.h"

namespace {

void checkField(const QString &text)
{
    check(text.size() <= kMaxFieldLength);
    for (const QChar c : text)
        check(c.unicode() >= 32 && c.unicode() != 127);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int tracks = data[0] % 100;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    TAudioCD disc;
    for (int i = 0; i < tracks; ++i)
        disc.AddTrack();
    QStringList lines = SplitReplyLines(DecodeReplyText(body, 4));
    for (QString &line : lines)
        line = SanitizeServerText(line);
    ReadXmcdLines(disc, lines);
    checkField(disc.Artist);
    checkField(disc.Title);
    checkField(disc.Notes);
    check(disc.TrackCount() == tracks);

    // What was read goes out as a submission and reads again; blanks where the 60-character pieces
    // meet are lost on the way, as xmcd readers do, so the text can only shrink.
    TCDDBJob job;
    job.Query = QStringLiteral("cddb+query+00000000+1+150+2");
    job.Artist = disc.Artist.contains(QLatin1Char('/')) ? QString() : disc.Artist;
    job.Title = disc.Title;
    job.ExtData = TrimControls(disc.Notes);
    for (int i = 0; i < tracks; ++i) {
        checkField(disc.Tracks(i).Name);
        checkField(disc.Tracks(i).Ext);
        job.TrackTitles.append(TrimControls(disc.Tracks(i).Name));
        job.TrackExt.append(TrimControls(disc.Tracks(i).Ext));
    }
    const QString text = SubmissionText(job);
    TAudioCD again;
    for (int i = 0; i < tracks; ++i)
        again.AddTrack();
    ReadXmcdLines(again, QStringList { QStringLiteral("210") } + SplitReplyLines(text));
    check(again.Notes.size() <= job.ExtData.size());
    check(again.Title.size() <= job.Title.size() + job.Artist.size() + 3);
    return 0;
}
