#include "app/program_identity.h"

#include <QApplication>

#include "toolkit/program_icon.h"

void SetProgramIdentity()
{
    QApplication::setApplicationName(QStringLiteral("vadrel"));
    QApplication::setApplicationVersion(QStringLiteral(VADREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vadrel"));
    // Every window takes it; none sets one of its own.
    QApplication::setWindowIcon(ProgramIcon());
}
