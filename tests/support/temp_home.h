// A private set of XDG folders for one test, removed afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    // These four just build paths; the constructor creates the folders.
    QString configDir() const { return m_dir.path() + QStringLiteral("/config"); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString stateDir() const { return m_dir.path() + QStringLiteral("/state"); }
    QString runtimeDir() const { return m_dir.path() + QStringLiteral("/runtime"); }

private:
    QTemporaryDir m_dir;
    // The old values, in the order of kVariables; a null entry marks a variable that was not set.
    // The destructor restores them before m_dir removes the folders.
    QByteArray m_saved[4];
};
