/*
 * Forwards the engine's display requests to the main form, which it refers to but does not own.
 * Text goes straight into the form, while time changes only trigger a repaint.
 */
#include "app/main_form_view.h"

#include <QApplication>
#include <QCursor>

#include "mainwindow/main_form.h"

TMainFormView::TMainFormView(TVadrelMainForm &form)
    : m_form(form)
{ }

void TMainFormView::showPanelText(TTitlePanel panel, const QString &text, bool)
{
    if (panel == TTitlePanel::DiscTitle)
        m_form.setDiscTitleText(text);
    else
        m_form.setTrackTitleText(text);
}

void TMainFormView::setCaption(const QString &caption)
{
    m_form.setWindowTitle(caption);
    m_form.update();
}

void TMainFormView::setApplicationTitle(const QString &title)
{
    // The taskbar shows the window's title; while minimised it carries the time.
    if (m_form.isMinimized())
        m_form.setWindowTitle(title);
}

// The values passed in are not used; update() schedules a repaint of the form.
void TMainFormView::redrawDisplay(const TDisplayValues &, bool, bool)
{
    m_form.update();
}

void TMainFormView::setBusyCursor(bool busy)
{
    // Qt stacks override cursors, so each call with true needs a matching one with false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TMainFormView::minimizeApplication()
{
    m_form.showMinimized();
}
