// The message dialog window.
#include "toolkit/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Builds a message window from a request and runs it modally. The constructor does the whole
// layout: it measures the wrapped message, grows the window by that height, then places buttons,
// icon and check box against the final size. Help emits a signal and leaves the window open, while
// the other buttons close it with their own result. The functions at the end run the dialog, pass
// help requests to a callback and return the result together with the tick.
QStyle::StandardPixmap glyphPixmap(const char *glyph)
{
    const QByteArray name(glyph);
    if (name == "BBYES")
        return QStyle::SP_DialogYesButton;
    if (name == "BBNO")
        return QStyle::SP_DialogNoButton;
    if (name == "BBOK")
        return QStyle::SP_DialogOkButton;
    if (name == "BBCANCEL")
        return QStyle::SP_DialogCancelButton;
    if (name == "BBABORT")
        return QStyle::SP_DialogAbortButton;
    if (name == "BBRETRY")
        return QStyle::SP_DialogRetryButton;
    if (name == "BBIGNORE")
        return QStyle::SP_DialogIgnoreButton;
    if (name == "BBALL")
        return QStyle::SP_DialogYesToAllButton;
    return QStyle::SP_DialogHelpButton; // BBHELP
}

// Types without an icon give no value; the constructor then leaves the icon label empty and the
// text at its place further left.
std::optional<QStyle::StandardPixmap> typeIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return std::nullopt;
    }
}

} // namespace

QFont TDlgForm::dialogFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QString TDlgForm::displayText(const QString &message)
{
    QString text = message;
    // The pair goes first; replacing the single characters first would turn one line end into two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TDlgForm::TDlgForm(const TMessageRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DlgForm"));
    // Set before the children are made and the message is measured, because the labels inherit
    // this font and the measuring uses it.
    setFont(dialogFont());
    setModal(true);
    // 0 means that the request names no help topic, so the default one is used.
    m_helpContext = request.helpContext != 0 ? request.helpContext : kDefaultDlgHelpContext;

    Ic = new QLabel(this);
    Ic->setObjectName(QStringLiteral("Ic"));
    Ic->setGeometry(15, 15, 32, 32);
    Ic->setAttribute(Qt::WA_TranslucentBackground);

    MsgLabel = new QLabel(this);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->setTextFormat(Qt::PlainText); // "&" stays a character: no mnemonics, no markup
    MsgLabel->setWordWrap(true);
    MsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MsgLabel->setMargin(0);
    MsgLabel->setGeometry(39, 20, kMessageWidth, 6);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 31, 376, 6);

    CB = new QCheckBox(this);
    CB->setObjectName(QStringLiteral("CB"));
    CB->setGeometry(10, 45, 13, 13);
    CB->hide();

    CBLbl = new QLabel(QStringLiteral("Suppress this dialog"), this);
    CBLbl->setObjectName(QStringLiteral("CBLbl"));
    CBLbl->move(26, 45);
    // A plain label does nothing when clicked; eventFilter turns a click on it into a tick of the
    // box.
    CBLbl->installEventFilter(this);
    CBLbl->hide();

    int clientWidth = kInitialClientWidth;
    int clientHeight = kInitialClientHeight;

    if (request.alert) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 0));
        setPalette(palette);
        setAutoFillBackground(true);
        // Read after the dialog's palette was set, so the label's copy starts from the alert
        // colours and only its text turns yellow.
        QPalette text = MsgLabel->palette();
        text.setColor(QPalette::WindowText, QColor(255, 255, 0));
        MsgLabel->setPalette(text);
    }

    setWindowTitle(MsgDlgTitle(request.type));
    const QString message = displayText(request.message);
    MsgLabel->setText(message);

    if (logicalDpiY() > 96) {
        QFont small = CBLbl->font();
        small.setFamily(QStringLiteral("Small Fonts"));
        CBLbl->setFont(small);
    }
    CBLbl->adjustSize();

    // The dialog grows by the height of the wrapped message.
    const QRect measured = QFontMetrics(font()).boundingRect(
        QRect(0, 0, kMessageWidth, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message);
    // The width of the widest wrapped line, which can be less than kMessageWidth.
    const int w = measured.width();
    const int h = measured.height();
    // Has to come before the buttons and the check box are placed, since they are positioned up
    // from the bottom edge.
    clientHeight += h;
    MsgLabel->resize(w, h);
    Bevel1->move(Bevel1->x(), Bevel1->y() + h);

    // With no buttons requested the dialog still gets OK, so that it can be answered.
    const TMsgDlgButtons buttons = request.buttons.isEmpty() ? TMsgDlgButtons { mbOK } : request.buttons;
    // Starts one step left of the right edge for each button, plus one pixel, so the row ends at
    // the right however many there are.
    int x = clientWidth - kButtonStep * buttons.count() + 1;
    QPushButton *defaultButton = nullptr;
    // Walks the button values in order, so the row's order is fixed and does not depend on the
    // request.
    for (int b = 0; b < kMsgDlgButtonCount; ++b) {
        const auto button = TMsgDlgBtn(b);
        if (!buttons.has(button))
            continue;
        const TMsgButtonInfo &info = MsgButtonInfo(button);
        auto *push = new QPushButton(QString::fromLatin1(info.caption), this);
        push->setObjectName(QString::fromLatin1(info.objectName));
        push->setFont(dialogFont());
        push->setGeometry(x, clientHeight - 30, kButtonWidth, kButtonHeight);
        // An auto-default button takes over Enter as soon as it has the focus; without this the
        // chosen default would not keep it.
        push->setAutoDefault(false);
        if (*info.glyph)
            push->setIcon(style()->standardIcon(glyphPixmap(info.glyph), nullptr, push));
        push->setProperty("modalResult", info.result);
        push->setProperty("helpContext", info.helpContext);
        if (button == mbHelp) {
            connect(push, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(m_helpContext); });
        } else {
            const int result = info.result;
            // done() closes the dialog, and exec() returns this result to PresentMessageDialog.
            connect(push, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        // OK is preferred to Yes wherever the two stand in the row; with neither of them, the
        // first button becomes the default below.
        if (button == mbOK || (button == mbYes && !buttons.has(mbOK)))
            defaultButton = push;
        Buttons << push;
        x += kButtonStep;
    }
    if (!defaultButton && !Buttons.isEmpty())
        defaultButton = Buttons.first();
    if (defaultButton) {
        defaultButton->setDefault(true);
        defaultButton->setFocus();
    }

    if (const auto icon = typeIcon(request.type)) {
        Ic->setPixmap(style()->standardIcon(*icon, nullptr, this).pixmap(32, 32));
        // The icon covers columns 15 to 46, so the text moves from 39 to 60 to clear it.
        MsgLabel->move(60, MsgLabel->y());
    }

    if (request.suppressBox) {
        // The final height is known only now, so box and label are moved down to the button row
        // here.
        CB->move(CB->x(), clientHeight - 24);
        CBLbl->move(CBLbl->x(), clientHeight - 24);
        CB->setChecked(false);
        CB->show();
        CBLbl->show();
    }

    setFixedSize(clientWidth, clientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(clientWidth / 2, clientHeight / 2));
}

bool TDlgForm::suppressTicked() const
{
    // isHidden() reads the box's own flag, so the answer still holds once the dialog has closed
    // and nothing in it is visible.
    return !CB->isHidden() && CB->isChecked();
}

bool TDlgForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CBLbl && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        CB->toggle();
        // The click is used up here and does not reach the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDlgForm::reject()
{
    // Escape and the close box answer Cancel, as a dialog closed without a choice does.
    done(mrCancel);
}

TMessageAnswer PresentMessageDialog(const TMessageRequest &request, const std::function<void(int context)> &openHelp)
{
    // The active window becomes the parent; when the application has none, the dialog stands
    // alone.
    TDlgForm dialog(request, QApplication::activeWindow());
    // Capturing openHelp by reference works because exec() returns, and the dialog is gone, before
    // this function ends.
    QObject::connect(&dialog, &TDlgForm::helpRequested, &dialog, [&openHelp](int context) {
        if (openHelp)
            openHelp(context);
    });
    TMessageAnswer answer;
    answer.result = dialog.exec();
    // A box that was never shown stays unticked, so this is false for requests without one.
    answer.suppressTicked = dialog.CB->isChecked();
    return answer;
}

TMessagePresenter MessageDialogPresenter(std::function<void(int context)> openHelp)
{
    // The callback is moved into the returned function, which can therefore be kept and called
    // after this one has returned.
    return [openHelp = std::move(openHelp)](
               const TMessageRequest &request) { return PresentMessageDialog(request, openHelp); };
}
