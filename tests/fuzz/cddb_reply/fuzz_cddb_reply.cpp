// Any reply body, classified as the answer to each kind of request at each protocol level, must
// give a bounded reaction whose texts can stand in a request, a result line and a file.
#include <cstddef>
#include <cstdint>

#include "cddb/cddb_protocol.h"

#include "../fuzz_check.h"

namespace {

void checkOneLine(const QString &text)
{
    for (const QChar c : text)
        check(c.unicode() >= 32 && c.unicode() != 127 && c != QChar(0x2028) && c != QChar(0x2029));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HttpResult result;
    result.statusCode = 200;
    result.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    const CDDBRequest requests[] = { CDDBRequest::Query, CDDBRequest::Read, CDDBRequest::Submission };
    for (const CDDBRequest request : requests) {
        for (int level = 1; level <= 6; level += 5) {
            result.kind = request == CDDBRequest::Submission ? HttpRequestKind::Post : HttpRequestKind::Get;
            const CDDBReaction reaction = ClassifyReply(result, request, level);
            checkOneLine(reaction.text);
            check(reaction.text.size() <= kMaxMessageLength);
            check(QStringView(reaction.text).isValidUtf16());
            checkOneLine(reaction.category);
            checkOneLine(reaction.discId);
            if (reaction.kind == CDDBReaction::ChooseMatch)
                check(reaction.lines.size() <= kMaxMatches + 1);
            for (const QString &line : reaction.lines) {
                checkOneLine(line);
                check(line.size() <= kMaxReplyLineLength);
            }
            const QByteArray target
                = CommandTarget(QStringLiteral("cddb+read+") + reaction.category + QLatin1Char('+') + reaction.discId,
                    BuildHello(reaction.text, level));
            check(isSafeHttpText(target) && !target.contains(' '));
        }
    }
    return 0;
}
