// A plug-ins folder of a test's own, filled with the test plug-ins it names, and what the
// recording plug-in wrote.
#pragma once

#include "test_plugin_record.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

class TestPluginFolder
{
public:
    // Copies the test plug-ins `names` (without ".so") into a new folder.
    explicit TestPluginFolder(const QStringList &names = {});
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Copies one more test plug-in in, as `fileName` (default: its own name).
    void add(const QString &name, const QString &fileName = {});
    // A file with these bytes.
    void write(const QString &fileName, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
};

// The records in `path`, in the order written.
std::vector<TestPluginRecord> readPluginRecords(const QString &path);

inline QString visHostPath()
{
    return QStringLiteral(VADREL_VIS_HOST);
}
inline QString testPluginPath(const QString &name)
{
    return QStringLiteral(VADREL_TEST_PLUGINS_DIR "/") + name + QStringLiteral(".so");
}
