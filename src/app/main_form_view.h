// Shows what the playback engine computes on the main window: the two title panels, the caption,
// the time and the taskbar title.
#pragma once

#include "core/main_window_view.h"

class TVadrelMainForm;

class TMainFormView : public TMainWindowView
{
public:
    explicit TMainFormView(TVadrelMainForm &form);

    void showPanelText(TTitlePanel panel, const QString &text, bool fade) override;
    void setCaption(const QString &caption) override;
    void setApplicationTitle(const QString &title) override;
    void redrawDisplay(const TDisplayValues &values, bool blinkActive, bool seekInProgress) override;
    void setBusyCursor(bool busy) override;
    void minimizeApplication() override;

private:
    TVadrelMainForm &m_form;
};
