// The CDDB commands' messages to the user.
#include "cddb/cddb_messages.h"

#include "core/audio_cd.h"
#include "core/message_dlg.h"

// Words the CDDB commands' error messages; CheckSubmissionFields takes an empty refusal as
// permission to submit. Only the first missing field is named: with title and artist both empty,
// the text speaks of "Disc Title" alone.
QString SubmissionRefusalText(const TAudioCD &disc)
{
    QString field;
    if (disc.Title.isEmpty())
        field = QStringLiteral("Disc Title");
    else if (disc.Artist.isEmpty())
        field = QStringLiteral("Artist");
    else if (disc.Category.isEmpty())
        field = QStringLiteral("Category");
    else
        return {};
    return QStringLiteral("Couldn't complete your request because of the \"") + field
        + QStringLiteral("\" field of the current CD is empty.\rUse the Disc Properties window do define it.");
}

void ReportQueueSaveFailure(MessageDialogs &messages, const QString &reason)
{
    messages.ShowMessageDlg(QStringLiteral("The CDDB queue could not be saved.\r") + reason, mtError, { mbOK });
}
