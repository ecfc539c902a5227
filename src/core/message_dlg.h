// The player's message dialog, as the program's logic sees it: every question, warning and
// notice goes through ShowMessageDlg. The logic here decides whether the dialog is shown at all
// (a suppression flag that is off), the buttons and the flag's new state; the dialog itself is
// drawn by the presenter that the program gives it (the widget dialog of the toolkit, a recorder
// in tests), so that this file needs no widgets.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

enum TMsgDlgType : int {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4,
};

// Buttons in the order they are laid out, left to right; the value is the bit in a button set.
enum TMsgDlgBtn : int {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
};
inline constexpr int kMsgDlgButtonCount = 11;

// The result of the button that closed the dialog; mrNone when it was not shown.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

class TMsgDlgButtons
{
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            m_bits |= 1u << b;
    }
    static constexpr TMsgDlgButtons fromBits(uint32_t bits)
    {
        TMsgDlgButtons set;
        set.m_bits = bits & ((1u << kMsgDlgButtonCount) - 1);
        return set;
    }
    constexpr uint32_t bits() const { return m_bits; }
    constexpr bool has(TMsgDlgBtn button) const { return m_bits & (1u << button); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    int count() const { return __builtin_popcount(m_bits); }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

private:
    uint32_t m_bits = 0;
};

// Caption, glyph, result and help context of each button; result mrNone for Help, which does not
// close the dialog.
struct TMsgButtonInfo
{
    const char *caption;
    const char *glyph; // the standard button picture, empty for none
    int result;
    int helpContext;
    const char *objectName; // btnYes, btnNo …
};
const TMsgButtonInfo &MsgButtonInfo(TMsgDlgBtn button);

// "Vadrel Studio " and the type's name, at most 26 characters.
QString MsgDlgTitle(TMsgDlgType type);

inline constexpr int kDefaultDlgHelpContext = 1;

// One dialog to show, as the presenter gets it.
struct TMessageRequest
{
    QString message; // line breaks as carriage returns
    TMsgDlgType type = mtWarning;
    TMsgDlgButtons buttons; // never empty
    bool suppressBox = false; // show the "Suppress this dialog" check box, unticked
    int helpContext = kDefaultDlgHelpContext;
    bool alert = false; // the red variant (AlertMode)
};

struct TMessageAnswer
{
    int result = mrNone;
    bool suppressTicked = false;
};

// Draws one request and answers which button closed it.
using TMessagePresenter = std::function<TMessageAnswer(const TMessageRequest &)>;

// The program's message dialogs. The program makes one with the toolkit's dialog and hands it to
// every object that asks the user something; tests make one with a recorder. Without a presenter
// a dialog is only logged and its result is mrNone.
class MessageDialogs
{
public:
    explicit MessageDialogs(TMessagePresenter presenter = {});

    // Shows the dialog modally; the result of the button that closed it. With a suppressFlag that
    // is false nothing is shown and the result is mrNone; with one that is true the dialog has the
    // check box, and ticking it turns the flag off. helpContext 0 keeps the dialog's own.
    int ShowMessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, bool *suppressFlag = nullptr,
        int helpContext = 0);

    // The red alert with Abort and Ignore; true when the user chose Ignore.
    bool AlertDialog(const QString &message);

private:
    TMessagePresenter m_presenter;
};

// True only while AlertDialog runs.
extern bool AlertMode;
