// libcdio's log, which is global: each thread collects the warnings and errors of the libcdio
// calls it makes only while a CdioLogCapture of it lives, so that they end up in our own error
// text (or nowhere) rather than on the terminal.
#pragma once

#include <QString>

// Routes libcdio's log to the captures; calls after the first do nothing.
void installCdioLogHandler();

class CdioLogCapture
{
public:
    CdioLogCapture();
    ~CdioLogCapture();
    CdioLogCapture(const CdioLogCapture &) = delete;
    CdioLogCapture &operator=(const CdioLogCapture &) = delete;
    // What libcdio reported meanwhile, each message once, cut short.
    QString text() const { return m_text.left(200); }

private:
    QString m_text;
    QString *m_saved;
};
