/*
 * Builds the list of plug-ins in a folder, or of modules in one library, together with the reasons
 * for what is left out. Checks that need no loading come first: name, path and ELF header, in
 * findCandidates for a folder and directly in ListVisModules for a single file. What passes goes
 * to describe(), which has the helper program load the libraries, and describeProblem() turns each
 * outcome into text. An empty text there means that the library was described.
 */
#include "vis/plugin_listing.h"

#include "vis/plugin_describe.h"
#include "vis/plugin_elf.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cstring>
#include <dirent.h>

namespace {

// The name is for the listing, the encoded path for the helper. The paths are handed over in the
// order of the candidates, so one index fits both candidates and results.
struct TCandidate
{
    QString fileName;
    std::string path;
};

QString elfReason(TElfCheck check)
{
    switch (check) {
    case TElfCheck::Unreadable:
        return QStringLiteral("cannot be read");
    case TElfCheck::NotElf:
        return QStringLiteral("not a program library");
    case TElfCheck::NotSharedObject:
        return QStringLiteral("not a shared library");
    case TElfCheck::OtherMachine:
        return QStringLiteral("built for another kind of computer");
    case TElfCheck::SharedObject:
        break;
    }
    return {};
}

QString endReason(TPluginEnd end, const std::string &details)
{
    QString reason;
    switch (end) {
    // Without details the reason stays empty for both, and ListVisPlugins makes an entry of the
    // library.
    case TPluginEnd::Done:
    case TPluginEnd::TooManyModules:
        break;
    case TPluginEnd::NotALibrary:
        reason = QStringLiteral("not a program library");
        break;
    case TPluginEnd::LoadFailed:
        reason = QStringLiteral("cannot be loaded");
        break;
    case TPluginEnd::NoHeaderFunction:
        reason = QStringLiteral("not a visualization plug-in (no winampVisGetHeader function)");
        break;
    case TPluginEnd::NoHeader:
        reason = QStringLiteral("its winampVisGetHeader function gives no header");
        break;
    case TPluginEnd::BadHeader:
        reason = QStringLiteral("its header cannot be read");
        break;
    case TPluginEnd::NoModule:
        reason = QStringLiteral("it has no module");
        break;
    case TPluginEnd::BadModule:
        reason = QStringLiteral("a module record cannot be read");
        break;
    }
    if (!details.empty())
        reason += QStringLiteral(": ") + DecodePluginText(details);
    return reason;
}

// Why a library gives no entry; empty when it gives one.
QString describeProblem(const TDescribed &described, int fileTimeoutMs)
{
    switch (described.outcome) {
    case TDescribeOutcome::Answered:
        return endReason(described.end, described.details);
    case TDescribeOutcome::Hung:
        return QStringLiteral("did not answer within %1 ms").arg(fileTimeoutMs);
    case TDescribeOutcome::Crashed:
        return described.signal
            ? QStringLiteral("crashed while loading (%1)").arg(QString::fromLocal8Bit(strsignal(described.signal)))
            : QStringLiteral("ended the helper while loading");
    // The default outcome, left in place when the total time ran out before this library's turn.
    case TDescribeOutcome::NotDescribed:
        return QStringLiteral("not described: listing the folder took too long");
    case TDescribeOutcome::NoHelper:
        return QStringLiteral("the plug-in helper cannot be started (%1)")
            .arg(QString::fromStdString(described.details));
    }
    return {};
}

// The plug-in files of `folder` in the order the file system gives them, after the checks that
// need no loading.
std::vector<TCandidate> findCandidates(const QString &folder, const TPluginListingLimits &limits, QStringList &skipped)
{
    std::vector<TCandidate> candidates;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        skipped << QStringLiteral("%1: the folder cannot be read").arg(folder);
        return candidates;
    }
    int beyondLimit = 0;
    while (const dirent *entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!IsPluginFileName(name))
            continue;
        QString problem;
        const QString path = PluginLibraryPath(folder, name, &problem);
        if (path.isEmpty()) {
            skipped << name + QStringLiteral(": ") + problem;
            continue;
        }
        const QByteArray encoded = QFile::encodeName(path);
        // The check comes before the limit is applied, so files that are no shared library use up
        // no place.
        const TElfCheck check = CheckElfFile(encoded.constData());
        if (check != TElfCheck::SharedObject) {
            skipped << name + QStringLiteral(": ") + elfReason(check);
            continue;
        }
        if (int(candidates.size()) >= limits.maxLibraries) {
            // The loop goes on in order to count: with maxLibraries 2 and five good files, the
            // last line says that 3 more are not listed.
            ++beyondLimit;
            continue;
        }
        candidates.push_back({ name, encoded.toStdString() });
    }
    closedir(dir);
    if (beyondLimit > 0)
        skipped << QStringLiteral("%1 more libraries not listed: at most %2 are described")
                       .arg(beyondLimit)
                       .arg(limits.maxLibraries);
    return candidates;
}

std::vector<TDescribed> describe(const QString &helperPath, const std::vector<TCandidate> &candidates, bool withModules,
    const TPluginListingLimits &limits)
{
    std::vector<std::string> paths;
    paths.reserve(candidates.size());
    for (const TCandidate &candidate : candidates)
        paths.push_back(candidate.path);
    return DescribeLibraries(QFile::encodeName(helperPath).toStdString(), paths, withModules,
        { limits.fileTimeoutMs, limits.totalTimeoutMs });
}

} // namespace

QString DecodePluginText(const std::string &bytes)
{
    // Stateless makes a sequence cut off at the end an error too, so such a text takes the Latin-1
    // way below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // The whole text is decoded again, not only the bad part: the bytes 43 61 66 E9 are not valid
    // UTF-8 and become "Café".
    if (utf8.hasError())
        text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // A line feed or tab becomes one space, so the text keeps its length.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

TPluginListing ListVisPlugins(const QString &folder, const QString &helperPath, const TPluginListingLimits &limits)
{
    TPluginListing listing;
    // A relative folder would depend on the current directory of the process.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        listing.skipped << QStringLiteral("%1: the plug-ins folder is not an absolute path").arg(folder);
        return listing;
    }
    const std::vector<TCandidate> candidates = findCandidates(folder, limits, listing.skipped);
    // Modules are not asked for here; ListVisModules does that for one library.
    const std::vector<TDescribed> described = describe(helperPath, candidates, false, limits);
    // DescribeLibraries returns one result per path even when it stops early, so described[i]
    // exists for each candidate.
    for (size_t i = 0; i < candidates.size(); ++i) {
        const QString why = describeProblem(described[i], limits.fileTimeoutMs);
        if (why.isEmpty())
            listing.plugins.append({ candidates[i].fileName, DecodePluginText(described[i].description) });
        else
            listing.skipped << candidates[i].fileName + QStringLiteral(": ") + why;
    }
    return listing;
}

TModuleListing ListVisModules(
    const QString &folder, const QString &fileName, const QString &helperPath, const TPluginListingLimits &limits)
{
    TModuleListing listing;
    // The reason for a rejected name goes straight into the listing that is returned.
    const QString path = PluginLibraryPath(folder, fileName, &listing.problem);
    if (path.isEmpty())
        return listing;
    const QByteArray encoded = QFile::encodeName(path);
    const TElfCheck check = CheckElfFile(encoded.constData());
    if (check != TElfCheck::SharedObject) {
        listing.problem = elfReason(check);
        return listing;
    }
    // One candidate gives one result, so front() below has something to refer to.
    const std::vector<TDescribed> described
        = describe(helperPath, { { fileName, encoded.toStdString() } }, true, limits);
    // Modules received before a hang or crash are kept, so a listing can hold both modules and a
    // problem.
    for (const std::string &module : described.front().modules)
        listing.modules << DecodePluginText(module);
    listing.problem = describeProblem(described.front(), limits.fileTimeoutMs);
    // endReason() has no text of its own for TooManyModules, so the note about the cut list is set
    // here; the modules collected above stay in the listing.
    if (described.front().outcome == TDescribeOutcome::Answered && described.front().end == TPluginEnd::TooManyModules)
        listing.problem = QStringLiteral("only the first %1 modules are listed").arg(kMaxPluginModules);
    return listing;
}
