// The shared look of secondary windows.
#include "toolkit/window_helpers.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPainter>

#include "settings/color_schemes.h"
#include "settings/color_schemes_image.h"
#include "settings/settings_record.h"
#include "toolkit/image_helpers.h"

// Gives secondary windows a common look through fonts, palettes, tinted icons and custom drawing
// of selected list rows. The font, palette and icon helpers change the widgets they are given once
// and skip null entries. Row drawing runs at each paint instead: the list's drawRow offers the row
// to DrawListRow first and falls back to the stock drawing when the flag comes back unchanged.
// Colours there depend on keyboard focus, so the list repaints whenever focus comes or goes.
void UseSmallFontsAt(QWidget *form, const QList<QWidget *> &controls, int logicalDpi)
{
    if (!form || logicalDpi <= 96)
        return;
    QFont font = form->font();
    font.setFamily(QStringLiteral("Small Fonts"));
    form->setFont(font);
    for (QWidget *control : controls) {
        if (!control)
            continue;
        // Starts from the control's own font, so its size and weight survive and only the family
        // changes.
        QFont f = control->font();
        f.setFamily(form->font().family());
        control->setFont(f);
    }
}

void UseSmallFonts(QWidget *form, const QList<QWidget *> &controls)
{
    if (form)
        UseSmallFontsAt(form, controls, form->logicalDpiY());
}

void PaintControls(const QList<QWidget *> &controls, QColor color, QColor fontColor)
{
    for (QWidget *control : controls) {
        if (!control)
            continue;
        QPalette pal = control->palette();
        // setColor without a colour group sets the active, inactive and disabled groups alike, so
        // a disabled control gets these colours too.
        for (auto role : { QPalette::Base, QPalette::Window, QPalette::Button })
            pal.setColor(role, color);
        for (auto role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
            pal.setColor(role, fontColor);
        control->setPalette(pal);
        // Without this a plain widget would not paint its Window colour and the parent would show
        // through.
        control->setAutoFillBackground(true);
    }
}

void TintGlyphs(const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *button : buttons) {
        if (!button || button->icon().isNull())
            continue;
        const QSize size = button->iconSize();
        QImage glyph = button->icon().pixmap(size).toImage();
        TintGlyph(glyph, SystemButtonFace());
        // The new icon holds only the one rendering made at iconSize, and a second call would
        // start from the already tinted picture.
        button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    }
}

namespace {

QString noPrefix(const QString &text)
{
    // Item texts show "&" as it is; only the line breaks would spoil a single-line cell.
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace

void DrawListRow(QPainter *painter, const QTreeView *list, const QModelIndex &row, bool &defaultDraw)
{
    // Column 0 decides whether the row counts as selected, whichever column the caller's index
    // names.
    if (!painter || !list || !row.isValid() || !list->selectionModel()
        || !list->selectionModel()->isSelected(row.siblingAtColumn(0)))
        return;
    defaultDraw = false;
    const bool focused = list->hasFocus();
    const QColor background = ColorToRgb(focused ? Settings.ActiveElementColor : Settings.InactiveElementColor);
    const QColor text = ColorToRgb(focused ? Settings.DisplayBackgroundColor : Settings.ActiveElementColor);

    const QModelIndex first = row.siblingAtColumn(0);
    const QRect rowRect = list->visualRect(first).united(
        list->visualRect(row.siblingAtColumn(qMax(0, list->model()->columnCount(row.parent()) - 1))));
    const QRect labelRect = list->visualRect(first);
    const QIcon icon = first.data(Qt::DecorationRole).value<QIcon>();
    const QSize iconSize = list->iconSize().isValid() ? list->iconSize() : QSize(16, 16);
    // The fill starts 2 pixels after the icon, so the icon keeps the list's normal background: a
    // label at 20 with a 16-pixel icon gives 38.
    const int iconRight = icon.isNull() ? labelRect.left() : labelRect.left() + iconSize.width() + 2;
    // Subtracting the header's offset turns its total length into a viewport coordinate when the
    // list is scrolled sideways: 500 long, scrolled by 120, ends at 380.
    const int right = list->header() ? list->header()->length() - list->header()->offset() : rowRect.right() + 1;
    const QRect filled(QPoint(iconRight, rowRect.top()), QPoint(qMax(iconRight, right - 1), rowRect.bottom()));

    painter->save();
    painter->fillRect(filled, background);
    painter->setPen(text);
    painter->setFont(list->font());
    const QFontMetrics fm(list->font());
    const int textH = fm.height();
    auto drawCell = [&](const QRect &span, const QString &s, Qt::Alignment align) {
        if (span.width() <= 0)
            return;
        // Centres one line of text in the row: a height of 20 with 14-pixel text leaves 3 pixels
        // above.
        const QRect r(span.left(), rowRect.top() + (rowRect.height() - textH) / 2, span.width(), textH);
        painter->drawText(r, int(align | Qt::AlignVCenter | Qt::TextSingleLine),
            fm.elidedText(noPrefix(s), Qt::ElideRight, span.width()));
    };
    // The caption: the label rectangle from the icon's right edge, 2 pixels in.
    const QRect caption(QPoint(iconRight + 2, rowRect.top()), QPoint(labelRect.right(), rowRect.bottom()));
    drawCell(caption, first.data(Qt::DisplayRole).toString(), Qt::AlignLeft);
    // Further cells; a right-aligned column ends 6 pixels early and the next span starts there.
    const int columns = list->header() ? list->header()->count() : 1;
    // Tracks where the previous visible column's text area ended; only right-aligned cells start
    // from it, so their text may use space to the left of their own column.
    int spanStart = labelRect.right() + 1;
    for (int c = 1; c < columns; ++c) {
        if (list->isColumnHidden(c))
            continue;
        const QRect cellRect = list->visualRect(row.siblingAtColumn(c));
        const int colRight = cellRect.right() + 1;
        const QVariant alignData = row.siblingAtColumn(c).data(Qt::TextAlignmentRole);
        const Qt::Alignment align = alignData.isValid() ? Qt::Alignment(alignData.toInt()) : Qt::AlignLeft;
        const QString s = row.siblingAtColumn(c).data(Qt::DisplayRole).toString();
        // With spanStart 100 and colRight 160, the text runs from 106 to 153 and the next span
        // starts at 154. Any alignment without the right flag is drawn from the left.
        if (align & Qt::AlignRight) {
            drawCell(
                QRect(QPoint(spanStart + 6, rowRect.top()), QPoint(colRight - 7, rowRect.bottom())), s, Qt::AlignRight);
            spanStart = colRight - 6;
        } else {
            drawCell(QRect(QPoint(cellRect.left() + 6, rowRect.top()), QPoint(colRight - 1, rowRect.bottom())), s,
                Qt::AlignLeft);
            spanStart = colRight;
        }
    }
    if (!icon.isNull())
        icon.paint(painter,
            QRect(QPoint(labelRect.left(), rowRect.top() + (rowRect.height() - iconSize.height()) / 2), iconSize));
    // Compares row and parent but not the column, so the frame surrounds the whole row whichever
    // of its cells is current.
    if (list->currentIndex().isValid() && list->currentIndex().row() == row.row()
        && list->currentIndex().parent() == row.parent()) {
        // A dotted frame in the text colour, as the platform's focus rectangle on a custom fill.
        QPen pen(text, 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // drawRect with a 1-pixel pen reaches one pixel past the rectangle's size, so it is shrunk
        // to stay inside the fill.
        painter->drawRect(filled.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

TReportList::TReportList(QWidget *parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    // Lets the view measure one row for all of them, which requires every row to have the same
    // height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

void TReportList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool defaultDraw = true;
    DrawListRow(painter, this, index, defaultDraw);
    if (defaultDraw)
        QTreeWidget::drawRow(painter, option, index);
}

void TReportList::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    // Selected rows take their colours from hasFocus(), so the whole viewport is repainted and not
    // just the current row.
    viewport()->update();
}

void TReportList::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}
