// TCDDBMatchesForm, the chooser shown when a CDDB query finds several entries for a disc, and
// ChooseCDDBMatch, which asks it (or takes the first match when UseFirstCDDBMatch is on).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class TReportList;

// One candidate line of a multiple reply: category, disc id, and the disc title split.
struct TCDDBMatch
{
    QString Category;
    QString DiscID;
    QString Artist;
    QString Title;
};

// The candidates of the lines after the status line; the last line is the list's end mark and is
// never a candidate.
QList<TCDDBMatch> CDDBMatchesOf(const QStringList &lines);

class TCDDBMatchesForm : public QDialog
{
    Q_OBJECT
public:
    // The design client size, the least the dialog takes.
    static constexpr int kClientWidth = 472;
    static constexpr int kClientHeight = 188;
    static constexpr int kHelpContext = 19000;

    explicit TCDDBMatchesForm(const QList<TCDDBMatch> &matches, QWidget *parent = nullptr);

    // The row OK takes: the selected one, or the first when none is selected.
    int ChosenRow() const;

    QLabel *imgQ = nullptr;
    QLabel *lblInfo = nullptr;
    TReportList *LV = nullptr;
    QCheckBox *cbAuto = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnSkip = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The least size that shows every text whole in the current font.
    void fitToTexts();
    void layoutControls();
    QSize buttonSize() const;
    int listTop(int width) const;
    void btnHelpClick();
};

// Fills `readCommand` with the read command of the chosen entry ("cddb+read+" category "+" disc
// id) and `category` with its category; an empty read command means skip (category untouched).
// `lines` are the reply lines after the status line, the final "." line included.
void ChooseCDDBMatch(const QStringList &lines, QString &category, QString &readCommand);
