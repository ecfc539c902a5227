// The multiple matches chooser.
#include "cddb/widgets/cddb_matches_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "cddb/cddb_protocol.h"
#include "cddb/xmcd_record.h"
#include "settings/color_schemes.h"
#include "settings/settings_record.h"
#include "toolkit/window_chain.h"
#include "toolkit/window_helpers.h"

namespace {

// Design sizes; each part grows to what its text needs in the current font.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;
constexpr int kListTop = 48;
constexpr int kIconSize = 32;
constexpr int kInfoLeft = kMargin + kIconSize + 10;
constexpr int kMinListHeight = 60;

// The words of the command are joined by "+", not blanks: category "rock" and id "1234abcd" give
// "cddb+read+rock+1234abcd".
QString readCommandOf(const QString &category, const QString &discId)
{
    return QStringLiteral("cddb+read+") + category + QLatin1Char('+') + discId;
}

} // namespace

QList<TCDDBMatch> CDDBMatchesOf(const QStringList &lines)
{
    QList<TCDDBMatch> matches;
    // Writing the bound as i + 1 leaves out the end mark and also gives an empty list for zero or
    // one line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QString rest = lines[i];
        TCDDBMatch m;
        // The order of these calls matters: each NextWord takes its word off the front of rest,
        // and what remains is the disc title. "rock 1234abcd A / B" ends as rock, 1234abcd, A and
        // B.
        m.Category = NextWord(rest);
        m.DiscID = NextWord(rest);
        SplitDiscTitle(rest, m.Artist, m.Title);
        matches.append(m);
    }
    return matches;
}

TCDDBMatchesForm::TCDDBMatchesForm(const QList<TCDDBMatch> &matches, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CDDBMatchesForm"));
    setWindowTitle(QStringLiteral("Multiple CDDB Matches Found"));

    imgQ = new QLabel(this);
    imgQ->setObjectName(QStringLiteral("imgQ"));
    imgQ->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(32, 32));

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setText(
        QStringLiteral("Vadrel Studio has found multiple matches for a CD. Matches are listed in the order "
                       "of best fit for this CD. Please choose one form the list below:"));

    LV = new TReportList(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setColumnCount(5);
    LV->setHeaderLabels({ QStringLiteral("N"), QStringLiteral("Category"), QStringLiteral("Artist"),
        QStringLiteral("Title"), QStringLiteral("Disc ID") });
    // Four widths for five columns: the last one, the disc id, stretches over what is left.
    const int widths[] = { 30, 55, 120, 120 };
    for (int c = 0; c < 4; ++c)
        LV->setColumnWidth(c, widths[c]);
    LV->header()->setStretchLastSection(true);
    LV->header()->setSectionsClickable(false);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PaintControls({ LV, LV->viewport() }, QColor::fromRgb(ColorToRgb(Settings.DisplayBackgroundColor)),
        QColor::fromRgb(ColorToRgb(Settings.ActiveElementColor)));
    // Rows are added in the order of `matches` and not sorted, so a row number is also an index
    // into that list; ChooseCDDBMatch depends on this. Only the shown number counts from 1.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const TCDDBMatch &m = matches[i];
        auto *item = new QTreeWidgetItem(LV);
        item->setText(0, QString::number(i + 1));
        item->setText(1, m.Category);
        item->setText(2, m.Artist);
        item->setText(3, m.Title);
        item->setText(4, m.DiscID);
    }
    // Selecting the first row lets a plain OK take the first match.
    if (LV->topLevelItemCount() > 0)
        LV->setCurrentItem(LV->topLevelItem(0));
    // The item is made current before accept() because ChosenRow reads the selection after the
    // dialog has closed.
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        LV->setCurrentItem(item);
        accept();
    });

    cbAuto = new QCheckBox(QStringLiteral("&Automatically select first match next time"), this);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    cbAuto->setChecked(false);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    btnSkip = new QPushButton(QStringLiteral("&Skip"), this);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    // Buttons in a QDialog are auto-default unless told otherwise and would take over Enter when
    // focused; turning this off here and for Help leaves OK as the default.
    btnSkip->setAutoDefault(false);
    // Skip, Escape and the close button all end in reject(), which ChooseCDDBMatch answers with an
    // empty read command.
    connect(btnSkip, &QPushButton::clicked, this, &QDialog::reject);

    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);
    connect(btnHelp, &QPushButton::clicked, this, &TCDDBMatchesForm::btnHelpClick);

    // All controls must exist by now, since measuring asks the buttons, the check box and the
    // label for their sizes.
    fitToTexts();
    resize(minimumSize());
    // Qt holds back the resize event of a hidden widget until it is shown, so the controls are
    // placed directly here.
    layoutControls();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    LV->setFocus();
}

// An empty list also gives 0, so the caller has to check the row against its own list.
int TCDDBMatchesForm::ChosenRow() const
{
    const QList<QTreeWidgetItem *> selected = LV->selectedItems();
    if (!selected.isEmpty())
        return LV->indexOfTopLevelItem(selected.first());
    return 0;
}

void TCDDBMatchesForm::btnHelpClick()
{
    // The help hook may be unset; the button then does nothing.
    if (WindowChain().ShowHelp)
        WindowChain().ShowHelp(kHelpContext);
}

void TCDDBMatchesForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void TCDDBMatchesForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Change events can arrive while the constructor is still running. btnHelp is the last control
    // made, so once it is set the others exist too.
    if (btnHelp && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        fitToTexts();
        // The window grows to the new minimum but keeps any larger size the user gave it. If the
        // size stays the same no resize event follows, hence the layout call after it.
        resize(size().expandedTo(minimumSize()));
        layoutControls();
    }
}

// One size for all three buttons, the largest any of them needs, so that the row stays even
// whichever text is longest.
QSize TCDDBMatchesForm::buttonSize() const
{
    QSize size(kButtonWidth, kButtonHeight);
    for (const QPushButton *b : { btnOK, btnSkip, btnHelp })
        size = size.expandedTo(b->sizeHint());
    return size;
}

int TCDDBMatchesForm::listTop(int width) const
{
    // The text wraps, so its height depends on the width; qMax keeps that width positive in a very
    // narrow window.
    const int infoBottom = kMargin + lblInfo->heightForWidth(qMax(1, width - kInfoLeft - kMargin));
    // The list starts 4 pixels below the lower of text and icon, but not above 48. A text 30 high
    // ends at 38 and the icon at 40, giving 44 and so 48; a text 50 high ends at 58 and gives 62.
    return qMax(kListTop, qMax(infoBottom, kMargin + kIconSize) + 4);
}

void TCDDBMatchesForm::fitToTexts()
{
    // The design size is the least; a larger font widens the bottom row and lengthens the text.
    const QSize button = buttonSize();
    const QSize box = cbAuto->sizeHint();
    const int bottomRow = qMax(button.height(), box.height());
    // Margin, check box, a double gap, three buttons with two gaps, margin. With 75 wide buttons,
    // a box of 250 needs 519, while one of 200 needs 469 and the design width of 472 holds. The
    // sum must match the spacing in layoutControls.
    const int width
        = qMax(kClientWidth, kMargin + box.width() + 2 * kMargin + 3 * button.width() + 2 * kButtonGap + kMargin);
    // The width has to be settled first because listTop wraps the text to it.
    const int height = qMax(kClientHeight, listTop(width) + kMinListHeight + kMargin + bottomRow + kMargin);
    setMinimumSize(width, height);
}

void TCDDBMatchesForm::layoutControls()
{
    const int w = width();
    const int h = height();
    const QSize button = buttonSize();
    const QSize box = cbAuto->sizeHint();
    const int bottomRow = qMax(button.height(), box.height());
    imgQ->setGeometry(kMargin, kMargin, kIconSize, kIconSize);
    const int infoWidth = qMax(1, w - kInfoLeft - kMargin);
    lblInfo->setGeometry(kInfoLeft, kMargin, infoWidth, lblInfo->heightForWidth(infoWidth));
    const int top = listTop(w);
    // The bottom row is placed from the lower edge and the list takes what lies between: at height
    // 188 with a 25 high row, rowTop is 155, and a list starting at 48 is 99 high.
    const int rowTop = h - kMargin - bottomRow;
    LV->setGeometry(kMargin, top, w - 2 * kMargin, qMax(0, rowTop - kMargin - top));
    const int buttonTop = rowTop + (bottomRow - button.height()) / 2;
    // The buttons are placed from right to left. At width 472 and 75 wide buttons, Help starts at
    // 389, Skip at 308 and OK at 227.
    int x = w - kMargin - button.width();
    btnHelp->setGeometry(QRect(QPoint(x, buttonTop), button));
    x -= button.width() + kButtonGap;
    btnSkip->setGeometry(QRect(QPoint(x, buttonTop), button));
    x -= button.width() + kButtonGap;
    btnOK->setGeometry(QRect(QPoint(x, buttonTop), button));
    // Here x is the left side of OK. The box starts one margin in and may run to two margins
    // before OK, so with x at 227 it is 203 wide and ends at 211.
    cbAuto->setGeometry(
        kMargin, rowTop + (bottomRow - box.height()) / 2, qMax(box.width(), x - 3 * kMargin), box.height());
}

void ChooseCDDBMatch(const QStringList &lines, QString &category, QString &readCommand)
{
    // Cleared before anything else, so every path that chooses nothing leaves the empty command
    // that means skip.
    readCommand.clear();
    // A lone line can only be the end mark, so there is no candidate to offer.
    if (lines.size() < 2)
        return;
    if (Settings.UseFirstCDDBMatch) {
        // NextWord shortens its argument, so it works on a copy and `lines` stays whole.
        QString first = lines.first();
        category = NextWord(first);
        const QString discId = NextWord(first);
        readCommand = readCommandOf(category, discId);
        return;
    }
    const QList<TCDDBMatch> matches = CDDBMatchesOf(lines);
    // The dialog lives on the stack until the function ends, so its row and check box can still be
    // read after exec() returns.
    TCDDBMatchesForm dialog(matches);
    QApplication::beep();
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        const int row = dialog.ChosenRow();
        if (row >= 0 && row < matches.size()) {
            category = matches[row].Category;
            readCommand = readCommandOf(matches[row].Category, matches[row].DiscID);
        }
    }
    // Stored whichever way the dialog was closed: ticking the box and then skipping still makes
    // the next call take the first match without asking.
    Settings.UseFirstCDDBMatch = dialog.cbAuto->isChecked();
}
