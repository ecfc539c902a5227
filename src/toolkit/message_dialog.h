// The message dialog window: sized to its text, the message type's icon, buttons from a set, an
// optional "Suppress this dialog" check box, and the red alert variant. ShowMessageDlg (core)
// decides what to show; MessageDialogPresenter makes it show this window.
//
// The font is the application's default family at 8 points, standing in for "MS Sans Serif" 8 pt,
// which Linux desktops do not have; its metrics are close at 96 dots per inch.
#pragma once

#include "core/message_dlg.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TDlgForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kInitialClientWidth = 377;
    static constexpr int kInitialClientHeight = 69;
    static constexpr int kButtonWidth = 68;
    static constexpr int kButtonHeight = 25;
    static constexpr int kButtonStep = 74;
    static constexpr int kMessageWidth = 310;

    explicit TDlgForm(const TMessageRequest &request, QWidget *parent = nullptr);

    // The dialog's font: the default family at 8 points.
    static QFont dialogFont();
    // The message as laid out: carriage returns as line breaks, "&" as itself.
    static QString displayText(const QString &message);

    bool suppressTicked() const;
    int HelpContext() const { return m_helpContext; }

    QLabel *Ic = nullptr;
    QLabel *MsgLabel = nullptr;
    QFrame *Bevel1 = nullptr;
    QCheckBox *CB = nullptr;
    QLabel *CBLbl = nullptr;
    QList<QPushButton *> Buttons; // in bit order of the requested set

Q_SIGNALS:
    // The Help button: the topic of the dialog's help context.
    void helpRequested(int context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    int m_helpContext = kDefaultDlgHelpContext;
};

// Shows the request in a TDlgForm, modally, and answers which button closed it. `openHelp` opens
// a help topic by context number.
TMessageAnswer PresentMessageDialog(
    const TMessageRequest &request, const std::function<void(int context)> &openHelp = {});

// The presenter that shows this window, for the program's MessageDialogs.
TMessagePresenter MessageDialogPresenter(std::function<void(int context)> openHelp = {});
