// Vadrel Studio: process start. One player per user; a later launch hands its command to the
// running player and ends with exit code 1.
#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/player_app.h"
#include "app/program_identity.h"
#include "app/vadrel_application.h"
#include "core/message_dlg.h"
#include "platform/single_instance.h"
#include "toolkit/message_dialog.h"

// Options that only print are answered before any application object exists, so they need no
// display. After that the instance lock decides whether this process becomes the player or only
// passes its command on.
int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TProgramOptions options = parseProgramOptions(arguments);
    // Help is tested before the error, so it wins when both are set.
    if (options.help) {
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("Vadrel Studio %s\n", VADREL_VERSION);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vadrel: %s\n\n%s", qPrintable(options.error), qPrintable(usageText()));
        return 2;
    }

    // Declared before the player, which keeps a reference to it, and therefore destroyed after it.
    SingleInstance instance(InstanceMutexName);
    const bool running = instance.acquire();
    for (const QString &passed : instance.passedOver())
        std::fprintf(stderr, "vadrel: not using %s\n", qPrintable(passed));
    // A failed acquire with an empty error text means that another player holds the lock; with a
    // text, the lock itself could not be set up.
    if (!running && !instance.errorString().isEmpty()) {
        // Without its lock the player cannot keep to one instance, nor be reached by a later launch.
        const QString text = QStringLiteral("Vadrel Studio cannot start: it has no private place for the lock that "
                                            "keeps it to one running player.\r\r")
            + instance.errorString();
        std::fprintf(stderr, "vadrel: %s\n", qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        // The dialog needs an application object, and the player's own is not made on this path.
        QApplication app(argc, argv);
        MessageDialogs(MessageDialogPresenter()).ShowMessageDlg(text, mtError, { mbOK });
        return 2;
    }
    if (!running) {
        // True stands for the other player: with no parameters the command becomes
        // RemoteCommandBringForward.
        const TRemoteCommand command = BuildRemoteCommand(options.parameters, true);
        SingleInstance::sendCommand(InstanceMutexName, command.code, command.argument);
        return 1;
    }

    TVadrelApplication app(argc, argv);
    SetProgramIdentity();
    // Closing the last window must not end the event loop by itself; the player ends it with an
    // explicit exit once its main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    TPlayerApp player(options, instance);
    // The handler holds a reference to player, which is destroyed before app, so it is removed
    // again below once run() has returned.
    app.setFaultHandler([&player](const TReportSender *sender, const CaughtException &exception) {
        player.HandleUnhandledException(sender, exception);
    });
    try {
        // A fault here is reported but does not skip run(), which still does the shutdown work and
        // returns 1 if there is no main window.
        player.start();
    } catch (...) {
        player.HandleUnhandledException(nullptr, describeCurrentException());
    }
    const int code = player.run();
    app.setFaultHandler({});
    return code;
}
