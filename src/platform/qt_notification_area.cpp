// The notification area as Qt's tray icon finds it: a StatusNotifierItem host on the session bus
// (the tray of current desktops), or an XEmbed tray on X11. Qt reports no change of it, so a watch
// listens to the bus for the StatusNotifier watcher and its hosts coming and going, and looks
// again now and then only while no such watcher exists (then only an XEmbed tray can come, and
// looking for one is a cheap question to the X server).
#include "platform/notification_area.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kLookIntervalMs = 3000;
// A panel registers its host a moment after the watcher appears.
constexpr int kSettleMs = 500;

class SystemNotificationArea : public NotificationArea
{
    Q_OBJECT
public:
    SystemNotificationArea()
    {
        m_look.setInterval(kLookIntervalMs);
        connect(&m_look, &QTimer::timeout, this, &SystemNotificationArea::lookAgain);
    }

    bool available() override
    {
        m_available = QSystemTrayIcon::isSystemTrayAvailable();
        return m_available;
    }

    void setWatched(bool watched) override
    {
        if (watched == m_watched)
            return;
        m_watched = watched;
        if (watched) {
            m_available = QSystemTrayIcon::isSystemTrayAvailable();
            listenToBus();
        }
        updateLooking();
    }

private Q_SLOTS:
    void lookAgain()
    {
        if (!m_watched)
            return;
        const bool now = QSystemTrayIcon::isSystemTrayAvailable();
        if (now != m_available) {
            m_available = now;
            Q_EMIT availabilityChanged(now);
        }
    }

    void hostsChanged() { QTimer::singleShot(kSettleMs, this, &SystemNotificationArea::lookAgain); }

private:
    void listenToBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        if (!m_busWatcher) {
            m_busWatcher = new QDBusServiceWatcher(kWatcherService, bus,
                QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
            connect(m_busWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { watcherPresent(true); });
            connect(m_busWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { watcherPresent(false); });
            for (const char *signal : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" })
                bus.connect(
                    kWatcherService, kWatcherPath, kWatcherService, QLatin1String(signal), this, SLOT(hostsChanged()));
        }
        const QDBusConnectionInterface *names = bus.interface();
        m_watcherPresent = names && names->isServiceRegistered(kWatcherService).value();
    }

    void watcherPresent(bool present)
    {
        m_watcherPresent = present;
        updateLooking();
        hostsChanged();
    }

    void updateLooking()
    {
        if (m_watched && !m_watcherPresent)
            m_look.start();
        else
            m_look.stop();
    }

    QTimer m_look;
    QDBusServiceWatcher *m_busWatcher = nullptr;
    bool m_watched = false;
    bool m_watcherPresent = false;
    bool m_available = false;
};

} // namespace

std::unique_ptr<NotificationArea> createNotificationArea()
{
    return std::make_unique<SystemNotificationArea>();
}

#include "qt_notification_area.moc"
