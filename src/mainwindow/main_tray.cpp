// Tray mode: the notification-area icon and its mouse actions, and following the notification area
// as it comes and goes.
#include "mainwindow/main_form.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/notification_area.h"
#include "settings/settings_record.h"
#include "toolkit/artwork.h"

QString TVadrelMainForm::NoNotificationAreaText()
{
    return QStringLiteral("There is no notification area: the player stays in its window");
}

void TVadrelMainForm::watchNotificationArea()
{
    m_notificationArea.setWatched(m_trayWanted || (Settings.ViewFlags & vfTray));
}

void TVadrelMainForm::notificationAreaChanged(bool available)
{
    const bool inTray = Settings.ViewFlags & vfTray;
    if (!available && inTray) {
        // The tray icon went with the area: the window comes back, and goes to the tray again when
        // the area returns (a panel that restarts), unless the view is changed meanwhile.
        SetViewMode(Settings.ViewFlags & uint8_t(~vfTray), false);
        m_trayWanted = true;
        watchNotificationArea();
        showStatus(NoNotificationAreaText());
    } else if (available && !inTray && m_trayWanted) {
        SetViewMode(Settings.ViewFlags | vfTray, false);
    }
}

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
