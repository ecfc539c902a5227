/*
 * Records a change of availability and announces it only while watched.
 */
#include "platform/testing/fake_notification_area.h"

void FakeNotificationArea::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    if (m_watched)
        Q_EMIT availabilityChanged(available);
}
