// The title fade.
#include "mainwindow/title_fade.h"

#include "settings/color_schemes_image.h"

TTitleFade::TTitleFade(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &TTitleFade::step);
}

TColor32 TTitleFade::StepColor(int i)
{
    return BlendColors(Settings.ActiveElementColor, Settings.DisplayBackgroundColor, i / 5.0);
}

void TTitleFade::start(const QString &text)
{
    m_text = text;
    m_step = 0;
    step();
    m_timer.start();
}

void TTitleFade::cancel()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    if (setColor)
        setColor(Settings.ActiveElementColor);
}

// Steps 0..4 fade out (i = 1..5), step 5 shows the text with i = 4, steps 6..9 fade in to i = 0.
void TTitleFade::step()
{
    const int s = m_step++;
    if (s == 5 && setText)
        setText(m_text);
    const int i = s < 5 ? s + 1 : 9 - s;
    if (setColor)
        setColor(StepColor(i));
    if (s >= 9)
        m_timer.stop();
}
