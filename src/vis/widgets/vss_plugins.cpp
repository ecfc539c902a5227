// The visualisation window's plug-ins: the menus of the plug-ins folder, the three buttons, and
// feeding a running plug-in each block.
#include "vis/widgets/vss_form.h"

#include <QMenu>

#include "core/message_dlg.h"
#include "toolkit/bevel_panel.h"
#include "toolkit/glyph_button.h"

void TVSSForm::buildPluginMenu()
{
    if (!m_pluginsPM) {
        m_pluginsPM = new QMenu(this);
        m_pluginsPM->setObjectName(QStringLiteral("PluginsPM"));
    }
}

void TVSSForm::pluginButtonClicked(int tag)
{
    if (tag == 2)
        m_pluginsPM->popup(m_btnPnl->mapToGlobal(QPoint(0, 51)));
}

bool TVSSForm::PluginRunning() const
{
    return false;
}

void TVSSForm::feedPlugin(const TVisFormat &)
{ }

void TVSSForm::stopPluginForGood()
{ }

void TVSSForm::showCaptureNotice(const QString &message)
{
    if (OnNotice)
        OnNotice(message);
    else
        m_messages.ShowMessageDlg(message, mtWarning, { mbOK });
}
