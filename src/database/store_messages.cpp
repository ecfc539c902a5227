/*
 * Tells the user in an error dialog with one OK button why a database save failed.
 */
#include "database/store_messages.h"

#include "core/message_dlg.h"

void ReportDatabaseSaveFailure(MessageDialogs &messages, const QString &reason)
{
    messages.ShowMessageDlg(
        QStringLiteral("The disc database could not be saved; the file on disk was left as it was.\r\r") + reason,
        mtError, { mbOK });
}
