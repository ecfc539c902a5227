// An exception that leaves an event handler reaches the program's handler with the receiver as
// its sender, and the next events are delivered as before.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/vadrel_application.h"

namespace {

struct Recorded
{
    bool called = false;
    bool hadSender = false;
    TReportSender sender;
    CaughtException exception;
};

TVadrelApplication &application()
{
    return *static_cast<TVadrelApplication *>(QCoreApplication::instance());
}

// Records what reaches the handler while it lives.
struct RecordingHandler
{
    Recorded recorded;
    RecordingHandler()
    {
        application().setFaultHandler([this](const TReportSender *sender, const CaughtException &exception) {
            recorded.called = true;
            recorded.hadSender = sender != nullptr;
            if (sender)
                recorded.sender = *sender;
            recorded.exception = exception;
        });
    }
    ~RecordingHandler() { application().setFaultHandler({}); }
};

} // namespace

TEST(ApplicationFaults, ExceptionFromAClickReachesTheHandlerWithTheButtonAsSender)
{
    RecordingHandler handler;
    QPushButton button(QStringLiteral("Go"));
    button.setObjectName(QStringLiteral("btnGo"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        if (++clicks == 1)
            throw std::runtime_error("clicked into a fault");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);

    ASSERT_TRUE(handler.recorded.called);
    ASSERT_TRUE(handler.recorded.hadSender);
    EXPECT_EQ(handler.recorded.sender.className, QStringLiteral("QPushButton"));
    EXPECT_EQ(handler.recorded.sender.componentName, QStringLiteral("btnGo"));
    EXPECT_EQ(handler.recorded.sender.address, quintptr(&button));
    EXPECT_EQ(handler.recorded.exception.className, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(handler.recorded.exception.message, QStringLiteral("clicked into a fault"));
    EXPECT_GT(handler.recorded.exception.trace.count, 0);

    // The program goes on: the next click is delivered and handled.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}
