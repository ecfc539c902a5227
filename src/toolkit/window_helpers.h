// Helpers that give the secondary windows one look: the large-font adjustment, display colours on
// plain controls, tinted button glyphs, and the drawing of selected rows of report-style lists.
#pragma once

#include <QColor>
#include <QList>
#include <QTreeWidget>

class QAbstractButton;
class QPainter;
class QWidget;

// On a screen of more than 96 logical dots per inch, the window's font family becomes "Small Fonts"
// and so does that of every listed control; otherwise nothing changes.
void UseSmallFonts(QWidget *form, const QList<QWidget *> &controls = {});
// The same for a given resolution.
void UseSmallFontsAt(QWidget *form, const QList<QWidget *> &controls, int logicalDpi);

// Background colour and text colour of each control.
void PaintControls(const QList<QWidget *> &controls, QColor color, QColor fontColor);

// Tints each button's icon towards the system button face, its top-left pixel as reference.
void TintGlyphs(const QList<QAbstractButton *> &buttons);

// Draws a selected row of a report-style list in the display colours and clears defaultDraw;
// leaves an unselected row to the list (defaultDraw untouched). `row` is any index of the row.
void DrawListRow(QPainter *painter, const QTreeView *list, const QModelIndex &row, bool &defaultDraw);

// A report-style list whose selected rows are drawn by DrawListRow.
class TReportList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TReportList(QWidget *parent = nullptr);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
