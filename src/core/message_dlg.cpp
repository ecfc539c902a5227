// The message dialog's logic: suppression, default buttons, the flag, the alert variant.
#include "core/message_dlg.h"

#include <QDebug>
#include <array>
#include <utility>

bool AlertMode = false;

namespace {

// Indexed by the value of TMsgDlgBtn, so the rows must keep the order of that enum.
constexpr std::array<TMsgButtonInfo, kMsgDlgButtonCount> kButtons = { {
    { "&Yes", "BBYES", mrYes, 5060, "btnYes" },
    { "&No", "BBNO", mrNo, 5070, "btnNo" },
    { "OK", "BBOK", mrOk, 5020, "btnOK" },
    { "Cancel", "BBCANCEL", mrCancel, 5030, "btnCancel" },
    { "&Abort", "BBABORT", mrAbort, 1, "btnAbort" },
    { "&Retry", "BBRETRY", mrRetry, 1, "btnRetry" },
    { "&Ignore", "BBIGNORE", mrIgnore, 1, "btnIgnore" },
    { "&All", "BBALL", mrAll, 1, "btnAll" },
    { "N&o to All", "", mrNoToAll, 1, "btnNoToAll" },
    { "Yes to A&ll", "", mrYesToAll, 1, "btnYesToAll" },
    { "&Help", "BBHELP", mrNone, 5010, "btnHelp" },
} };

} // namespace

const TMsgButtonInfo &MsgButtonInfo(TMsgDlgBtn button)
{
    return kButtons[size_t(button)];
}

QString MsgDlgTitle(TMsgDlgType type)
{
    static const char *const names[] = { "Warning", "Error", "Information", "Confirmation", "" };
    // A type outside the enum is treated as mtCustom, whose name is empty, so the index stays
    // inside the table.
    const int index = type >= mtWarning && type <= mtCustom ? int(type) : int(mtCustom);
    // The prefix has 14 characters and the longest name, Confirmation, has 12, which just fills
    // the limit of 26.
    return (QStringLiteral("Vadrel Studio ") + QString::fromLatin1(names[index])).left(26);
}

MessageDialogs::MessageDialogs(TMessagePresenter presenter)
    : m_presenter(std::move(presenter))
{ }

int MessageDialogs::ShowMessageDlg(
    const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, bool *suppressFlag, int helpContext)
{
    // The flag means that the dialog is still wanted: false skips it, and a null pointer means it
    // cannot be suppressed.
    if (suppressFlag && !*suppressFlag)
        return mrNone;
    TMessageRequest request;
    request.message = message;
    request.type = type;
    // An empty set becomes a single OK, which keeps the promise in TMessageRequest that the
    // buttons are never empty.
    request.buttons = buttons.isEmpty() ? TMsgDlgButtons { mbOK } : buttons;
    request.suppressBox = suppressFlag != nullptr;
    request.helpContext = helpContext != 0 ? helpContext : kDefaultDlgHelpContext;
    request.alert = AlertMode;
    if (!m_presenter) {
        // The log gets the text on one line, with carriage returns turned into spaces. The
        // suppression flag keeps its value, since nobody could tick the box.
        qWarning().noquote() << MsgDlgTitle(type) << ":"
                             << QString(message).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return mrNone;
    }
    const TMessageAnswer answer = m_presenter(request);
    // The tick counts whichever button closed the dialog, so a cancelled question can be
    // suppressed as well.
    if (suppressFlag)
        *suppressFlag = !answer.suppressTicked;
    return answer.result;
}

bool MessageDialogs::AlertDialog(const QString &message)
{
    // The guard clears AlertMode again even if the presenter throws. ShowMessageDlg copies the
    // mode into the request, so it must be set before that call.
    struct AlertScope
    {
        AlertScope() { AlertMode = true; }
        ~AlertScope() { AlertMode = false; }
    } scope;
    // Without a presenter the result is mrNone, so the alert then counts as not ignored.
    return ShowMessageDlg(message, mtWarning, { mbAbort, mbIgnore }, nullptr, 0) == mrIgnore;
}
