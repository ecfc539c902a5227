// The "Mixer Settings" pop-up of the mixer window: the mixer devices and the destinations of the
// open one, listed afresh each time the menu opens.
#include "mixer/widgets/mixer_form.h"

#include <QActionGroup>
#include <QMenu>

#include "settings/settings_record.h"

// Builds the settings menu with its two submenus once and fills them each time it is about to
// show, so the entries follow the mixer's current devices and destinations. Picking a device goes
// through chooseDevice, which reopens the mixer; picking a line goes straight to LoadDestination.
void TMixerForm::buildMenu()
{
    m_settingsMenu = new QMenu(this);
    m_settingsMenu->setObjectName(QStringLiteral("SettingsPM"));
    m_mixerMenu = m_settingsMenu->addMenu(QStringLiteral("Select Mixer"));
    m_mixerMenu->setObjectName(QStringLiteral("miSelectMixer"));
    m_lineMenu = m_settingsMenu->addMenu(QStringLiteral("Select Audio Line"));
    m_lineMenu->setObjectName(QStringLiteral("miSelectLine"));
    connect(m_settingsMenu, &QMenu::aboutToShow, this, &TMixerForm::rebuildMenu);
}

void TMixerForm::rebuildMenu()
{
    // Deleting a group does not delete its actions; clear() then removes those the submenu owns.
    // On the first showing the group is null, which delete accepts.
    delete m_mixerGroup;
    m_mixerMenu->clear();
    m_mixerGroup = new QActionGroup(m_mixerMenu);
    for (int device = 0; device < m_mixer.deviceCount(); ++device) {
        QAction *item = m_mixerMenu->addAction(m_mixer.deviceName(device));
        item->setCheckable(true);
        item->setChecked(device == Settings.MixerDevice);
        m_mixerGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, device] { chooseDevice(device); });
    }
    m_mixerMenu->menuAction()->setEnabled(!m_mixerMenu->isEmpty());

    delete m_lineGroup;
    m_lineMenu->clear();
    m_lineGroup = new QActionGroup(m_lineMenu);
    if (m_open)
        for (int d = 0; d < m_destinations; ++d) {
            const std::optional<MixerLine> line = m_mixer.destinationLine(d);
            // A destination without a line is left out, but d still counts it, so an entry's
            // number may differ from its place in the menu.
            if (!line)
                continue;
            QAction *item = m_lineMenu->addAction(line->name);
            item->setCheckable(true);
            item->setChecked(d == Settings.MixerLine);
            m_lineGroup->addAction(item);
            connect(item, &QAction::triggered, this, [this, d] { LoadDestination(d, false); });
        }
    m_lineMenu->menuAction()->setEnabled(!m_lineMenu->isEmpty());
}

void TMixerForm::chooseDevice(int device)
{
    // The device already chosen is accepted again while it is not open, which lets the user retry
    // it.
    if (device == Settings.MixerDevice && m_open)
        return;
    CloseMixer();
    // Stored before OpenMixer, which takes the device from the settings.
    Settings.MixerDevice = device;
    OpenMixer();
    // Forced, since Settings.MixerLine may already be 0 from the previous device.
    LoadDestination(0, true);
}
