// Turns SIGTERM and SIGINT into a Qt signal on the user-interface thread, so that the program
// ends the same orderly way as when the user closes it (a desktop session sends SIGTERM at logout).
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};
