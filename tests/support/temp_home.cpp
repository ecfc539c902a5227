/*
 * Creates four folders below a temporary one and points the XDG variables at them, then puts the
 * old values back when the object goes.
 */
#include "temp_home.h"

#include <QDir>
#include <QFile>

namespace {
const char *const kVariables[4] = { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" };
}

TempHome::TempHome()
{
    // The order must match kVariables, since one index pairs folder, variable and saved value.
    const QString dirs[4] = { configDir(), dataDir(), stateDir(), runtimeDir() };
    for (int i = 0; i < 4; ++i) {
        m_saved[i] = qgetenv(kVariables[i]);
        QDir().mkpath(dirs[i]);
        QFile::setPermissions(dirs[i], QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(kVariables[i], QFile::encodeName(dirs[i]));
    }
}

TempHome::~TempHome()
{
    for (int i = 0; i < 4; ++i) {
        if (m_saved[i].isNull())
            qunsetenv(kVariables[i]);
        else
            qputenv(kVariables[i], m_saved[i]);
    }
}
