// A notification area that a test makes come and go.
#pragma once

#include "platform/notification_area.h"

class FakeNotificationArea : public NotificationArea
{
public:
    explicit FakeNotificationArea(bool available = true)
        : m_available(available)
    { }

    bool available() override { return m_available; }
    void setWatched(bool watched) override { m_watched = watched; }
    bool watched() const { return m_watched; }

    // Changes the availability; a watcher hears of it, as it would at its next look.
    void setAvailable(bool available);

private:
    bool m_available;
    bool m_watched = false;
};
