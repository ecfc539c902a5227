// libcdio's log, collected per thread.
#include "platform/cdio_log.h"

#include <cdio/logging.h>
#include <mutex>

namespace {

// Collects libcdio's messages in the string this thread's pointer names; with no capture alive the
// pointer is null and messages are dropped. Captures nest, each putting back the pointer it found,
// so they must end in reverse order.
thread_local QString *t_cdioLog = nullptr;

void cdioLogHandler(cdio_log_level_t level, const char *message)
{
    if (!t_cdioLog || level < CDIO_LOG_WARN || !message)
        return;
    const QString text = QString::fromUtf8(message).trimmed();
    if (text.isEmpty() || t_cdioLog->contains(text))
        return;
    if (!t_cdioLog->isEmpty())
        t_cdioLog->append(QStringLiteral("; "));
    t_cdioLog->append(text);
}

} // namespace

void installCdioLogHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(cdioLogHandler); });
}

CdioLogCapture::CdioLogCapture()
    : m_saved(t_cdioLog)
{
    t_cdioLog = &m_text;
}

CdioLogCapture::~CdioLogCapture()
{
    t_cdioLog = m_saved;
}
