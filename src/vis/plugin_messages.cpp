/*
 * Builds the plug-in texts without showing them; each reason is a clause without a full stop,
 * because PluginStoppedMessage sets it between its colon and its own full stop.
 */
#include "vis/plugin_messages.h"

#include <cstring>

QString NoPluginSelectedMessage()
{
    return QStringLiteral("There is no Winamp visualization plug-in currently selected!\r\r"
                          "Please select Winamp plug-ins directory first!");
}

QString PluginFolderBrowserCaption()
{
    return QStringLiteral("Select Winamp visualization plug-ins directory:");
}

QString PluginStoppedMessage(const QString &fileName, const QString &reason)
{
    // Both values go in through one arg call: with two chained calls, a "%2" inside the file name
    // would be taken for the second placeholder.
    return QStringLiteral("The visualization plug-in \"%1\" has stopped: %2.\r\r"
                          "The music plays on, and the window goes on with its built-in effects.")
        .arg(fileName, reason);
}

QString PluginCrashedReason(int signal)
{
    // strsignal may give null on some systems; the bare number then stands in, so 11 reads "it
    // crashed (11)".
    const char *name = strsignal(signal);
    return QStringLiteral("it crashed (%1)").arg(name ? QString::fromLocal8Bit(name) : QString::number(signal));
}

QString PluginHungReason()
{
    return QStringLiteral("it did not answer for more than a second and was closed");
}

QString PluginStartHungReason()
{
    return QStringLiteral("it did not get ready within a second and was closed");
}

QString PluginExitedReason(int code)
{
    return QStringLiteral("it ended by itself (exit code %1)").arg(code);
}

QString PluginHelperMissingReason(const QString &helperPath, const QString &error)
{
    return QStringLiteral("the plug-in helper program %1 could not be started (%2)").arg(helperPath, error);
}
