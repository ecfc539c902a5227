// The desktop's notification area (the system tray), where the player's tray icon lives. Some
// desktops have none, and a panel that restarts takes it away for a while; the player asks here
// before it hides in the tray, and hears when the area comes or goes.
#pragma once

#include <QObject>
#include <memory>

class NotificationArea : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a notification area now.
    virtual bool available() = 0;
    // While watched, availabilityChanged reports the area coming and going. Finding out costs a
    // look at the desktop every few seconds, so the player watches only while it needs to know.
    virtual void setWatched(bool watched) = 0;

Q_SIGNALS:
    void availabilityChanged(bool available);
};

// The desktop's own notification area, as Qt's tray icon sees it.
std::unique_ptr<NotificationArea> createNotificationArea();
