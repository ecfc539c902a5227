// Test entry point with the player's own application object, for tests of how it delivers events.
#include <gtest/gtest.h>

#include "app/vadrel_application.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    TVadrelApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
