/*
 * Maps positions in the plug-in and module menus to the file and module kept in the settings, and
 * back. A position is used directly as an index into `pluginFiles`, so the list given here must
 * have the order of the menu's items. After a rebuild SettlePluginChoice may empty or fill the
 * choice that PluginSelected then tests.
 */
#include "vis/plugin_menu.h"

QString PluginMenuCaption(const QString &description, const QString &fileName)
{
    return description + QStringLiteral("   [") + fileName + QLatin1Char(']');
}

int SettlePluginChoice(const QStringList &pluginFiles, TSettings &settings)
{
    if (pluginFiles.isEmpty()) {
        settings.VisPluginFile.clear();
        return -1;
    }
    if (settings.VisPluginFile.isEmpty()) {
        settings.VisPluginFile.set(pluginFiles.first());
        return 0;
    }
    // Exact, case-sensitive: file names on Linux differ by case.
    return int(pluginFiles.indexOf(settings.VisPluginFile.text()));
}

int CheckedModuleItem(int moduleCount, const TSettings &settings)
{
    // With 3 modules a stored 2 checks item 2, while a stored 3 checks none and stays stored.
    return settings.VisPluginModule >= 0 && settings.VisPluginModule < moduleCount ? settings.VisPluginModule : -1;
}

bool ChoosePluginItem(const QStringList &pluginFiles, int position, TSettings &settings)
{
    if (position < 0 || position >= pluginFiles.size())
        return false;
    settings.VisPluginFile.set(pluginFiles.at(position));
    // An index kept from the previous library could lie past the end of this one's modules.
    settings.VisPluginModule = 0;
    return true;
}

void ChooseModuleItem(int position, TSettings &settings)
{
    settings.VisPluginModule = position;
}

bool PluginSelected(const TSettings &settings)
{
    return !settings.VisPluginFile.isEmpty();
}
