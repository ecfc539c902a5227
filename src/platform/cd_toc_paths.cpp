// The copy of a cdrdao TOC file with absolute data file names.
#include "platform/cd_toc_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Copies a TOC file into a temporary one, passing the text through unchanged except for the quoted
// file names, which are made absolute against the file's folder. Each match first copies the text
// since the one before it.
std::unique_ptr<QTemporaryFile> tocWithAbsolutePaths(const QString &tocPath)
{
    QFile file(tocPath);
    // The size is checked before reading, so that a huge file is never loaded.
    if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return nullptr;
    QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression names(QStringLiteral("\\b(FILE|AUDIOFILE|DATAFILE)(\\s+)\"([^\"]+)\""));
    const QDir folder = QFileInfo(tocPath).absoluteDir();
    QString rewritten;
    qsizetype last = 0;
    for (auto it = names.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString name = match.captured(3);
        if (QFileInfo(name).isRelative())
            name = folder.absoluteFilePath(name);
        rewritten += QStringView(text).mid(last, match.capturedStart() - last);
        rewritten += match.captured(1) + match.captured(2) + QLatin1Char('"') + name + QLatin1Char('"');
        last = match.capturedEnd();
    }
    rewritten += QStringView(text).mid(last);
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vadrel-XXXXXX.toc"));
    // Without the flush, bytes could still sit in the buffer when another reader opens the copy by
    // its name.
    if (!copy->open() || copy->write(rewritten.toUtf8()) != rewritten.toUtf8().size() || !copy->flush())
        return nullptr;
    return copy;
}
