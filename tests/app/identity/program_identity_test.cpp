// What the desktop learns about the program: the titles of its windows reach the window list as
// they are, the windows belong to the program's desktop entry and carry its icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/program_identity.h"

// Qt appends an application display name to every window title it hands to the window system
// (" — Vadrel Studio"), unless the title already ends with it; with none set, titles pass as they
// are. A set display name is the only one that differs from the application name.
TEST(ProgramIdentity, WindowTitlesReachTheDesktopUnchanged)
{
    SetProgramIdentity();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "a display name would be appended to every window title";
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("vadrel"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("vadrel"));
}

TEST(ProgramIdentity, EveryWindowCarriesTheProgramIcon)
{
    SetProgramIdentity();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fast Track Access"));
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(size, size))) << size;
}
