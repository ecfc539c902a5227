// One running player per user: a lock file in the runtime folder marks the running instance,
// and a local socket beside it carries a later launch's command to it.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `name` is the program's instance name; the lock and the socket are named after it.
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance. False when another one holds the lock,
    // or, with errorString() saying why, when no lock could be had at all.
    bool acquire();
    QString errorString() const { return m_error; }
    // Folders that were not safe to use, with the reasons, from the last acquire().
    QStringList passedOver() const { return m_passedOver; }
    // Starts accepting commands from later launches (needs the event loop). False on failure.
    bool listen();
    // Releases the lock and stops listening.
    void release();

    // Sends one command to the running instance; false when none could be reached in time.
    static bool sendCommand(const QString &name, int code, int argument, int timeoutMs = 2000);

    // In the private runtime folder; empty when there is none.
    static QString lockPath(const QString &name);
    static QString socketPath(const QString &name);

Q_SIGNALS:
    void commandReceived(int code, int argument);

private:
    void readCommand(class QLocalSocket *socket);

    QString m_name;
    QString m_dir; // the runtime folder of the lock held
    QString m_error;
    QStringList m_passedOver;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
