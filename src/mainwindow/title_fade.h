// The fading return of the disc title after a status message: the text colour runs in five steps
// from the lit colour to the background, the saved title appears, and the colour runs back in five
// steps, 50 ms apart, on a timer (the window stays responsive meanwhile).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "settings/settings_record.h"

class TTitleFade : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStepMs = 50;

    explicit TTitleFade(QObject *parent = nullptr);

    // The colour of a step i = 0..5: BlendColors(active, background, i / 5).
    static TColor32 StepColor(int i);

    std::function<void(TColor32 color)> setColor;
    std::function<void(const QString &text)> setText;

    void start(const QString &text);
    // Ends a running fade at once: the text colour is the lit one again.
    void cancel();
    bool running() const { return m_timer.isActive(); }

private:
    void step();

    QTimer m_timer;
    QString m_text;
    int m_step = 0;
};
