// Tray mode: the notification-area icon and its mouse actions.
#include "mainwindow/main_form.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include "toolkit/artwork.h"

void TVadrelMainForm::showTrayIcon(bool shown)
{
    if (shown) {
        if (m_trayIcon->icon().isNull())
            m_trayIcon->setIcon(QIcon(QPixmap::fromImage(LoadArtwork(QStringLiteral("TRAYICON")))));
        m_trayIcon->setToolTip(m_trayTip);
        m_trayIcon->show();
    } else {
        m_trayClickTimer->stop();
        m_trayIcon->hide();
    }
}

void TVadrelMainForm::trayActivated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger:
        // A single click opens the pop-up once it is clear that no double click follows.
        m_trayClickTimer->start(QApplication::doubleClickInterval());
        break;
    case QSystemTrayIcon::DoubleClick:
        m_trayClickTimer->stop();
        leaveTrayMode();
        break;
    case QSystemTrayIcon::Context: {
        const QPoint at = QCursor::pos();
        QPointer<TVadrelMainForm> self(this);
        QTimer::singleShot(600, this, [self, at] {
            if (!self)
                return;
            self->activateWindow();
            self->popupSystemMenu(at);
        });
        break;
    }
    default:
        break;
    }
}
