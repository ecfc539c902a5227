// The system's version from uname and os-release.
#include "platform/system_info.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <sys/utsname.h>

namespace {

// A value of the os-release file: the shell-like quoting of its format undone.
QString osReleaseValue(const QByteArray &raw)
{
    // Surrounding white space goes first, so that the quotes, if there are any, are the outermost
    // characters.
    QByteArray value = raw.trimmed();
    // Quotes come off only as a matching pair; a lone quote character or an unquoted value passes
    // through as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        value = value.mid(1, value.size() - 2);
        // Backslash escapes are undone only inside double quotes: "a\"b" gives a"b. Between single
        // quotes a backslash stays, as does one that ends the value.
        if (quote == '"') {
            QByteArray plain;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                plain.append(value[i]);
            }
            value = plain;
        }
    }
    return QString::fromUtf8(value);
}

QByteArray readOsRelease()
{
    // The first file that opens wins, and at most 64 KiB of it is read.
    for (const char *path : { "/etc/os-release", "/usr/lib/os-release" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return {};
}

} // namespace

QString osReleaseName(const QByteArray &osRelease)
{
    QHash<QByteArray, QString> values;
    for (const QByteArray &line : osRelease.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.trimmed().startsWith('#'))
            continue;
        // The split is at the first equals sign, so a value may hold more of them. When a key
        // repeats, the last line wins.
        values.insert(line.left(equals).trimmed(), osReleaseValue(line.mid(equals + 1)));
    }
    if (!values.value("PRETTY_NAME").isEmpty())
        return values.value("PRETTY_NAME");
    // With neither key present the join gives a single space; trimming makes that the empty string
    // systemVersion() tests for.
    return QStringList { values.value("NAME"), values.value("VERSION") }.join(QLatin1Char(' ')).trimmed();
}

SystemVersion systemVersion()
{
    SystemVersion version;
    utsname names {};
    if (uname(&names) != 0)
        return version;
    version.platform = QString::fromUtf8(names.sysname);
    const QString release = QString::fromUtf8(names.release);
    // Takes the leading numbers: "6.8.0-45-generic" gives 6, 8 and 0. An absent part captures
    // nothing, which toInt() turns into 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(release);
    version.major = match.captured(1).toInt();
    version.minor = match.captured(2).toInt();
    version.build = match.captured(3).toInt();
    QString distribution = osReleaseName(readOsRelease());
    if (distribution.isEmpty())
        distribution = QStringLiteral("unknown distribution");
    version.description
        = distribution + QStringLiteral(", kernel ") + release + QLatin1Char(' ') + QString::fromUtf8(names.machine);
    return version;
}
