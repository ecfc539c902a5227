// A report whose facts are fixed: the clock, the locale, the program and system, the screen,
// the symbols of the addresses and the player's state.
#pragma once

#include <QTimeZone>

#include "report/error_report.h"

// The state section of a player without a disc.
inline const QByteArray kNoDiscState
    = "\r\n=== Vadrel state ===\r\nCurrent Track: 0\r\nMCI good: FALSE\r\nCD.Described: FALSE\r\n";

// Inline because several test files include this header; otherwise two of them linked together
// would define the function twice.
inline TReportEnvironment fixedEnvironment()
{
    TReportEnvironment environment;
    environment.programVersion = QStringLiteral("1.2.3.4");
    environment.system.platform = QStringLiteral("Linux");
    environment.system.major = 6;
    environment.system.minor = 1;
    // 70000 - 65536 = 4464 is the build that the tests expect in the text.
    environment.system.build = 70000; // only its low 16 bits are the build
    environment.system.description = QStringLiteral("Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64 x86_64");
    environment.screenWidth = 1920;
    environment.screenHeight = 1080;
    environment.screenDepth = 24;
    return environment;
}

inline QDateTime fixedTime()
{
    // UTC keeps the time independent of the zone of the machine that runs the tests.
    return QDateTime(QDate(2026, 12, 22), QTime(13, 22, 3), QTimeZone::utc());
}

inline CaughtException fixedException()
{
    CaughtException exception;
    exception.className = QStringLiteral("std::runtime_error");
    exception.message = QStringLiteral("Test exception");
    // Tells how many leading addresses are valid and must agree with the assignments below;
    // fixedSymbols makes one symbol for each.
    exception.trace.count = 3;
    // These are bare numbers to be printed; nothing exists at them, so they must not be
    // dereferenced.
    exception.trace.addresses[0] = reinterpret_cast<void *>(0x55d0c0ffee12ULL);
    exception.trace.addresses[1] = reinterpret_cast<void *>(0x55d0c0ffd001ULL);
    exception.trace.addresses[2] = reinterpret_cast<void *>(0x7f3a12345678ULL);
    return exception;
}

// Chooses by position, not by address: the first symbol is complete, the second has only a file
// and an offset, and the third is empty.
inline QList<StackFrameSymbol> fixedSymbols(const StackTrace &trace)
{
    QList<StackFrameSymbol> symbols;
    for (int i = 0; i < trace.count; ++i) {
        StackFrameSymbol symbol;
        if (i == 0) {
            symbol = { QStringLiteral("/usr/bin/vadrel"), 0x9ee12,
                QStringLiteral("TVadrelMainForm::handleKeyPress(QKeyEvent*)"), 0x4c,
                QStringLiteral("/src/mainwindow/main_keys.cpp"), 109 };
        } else if (i == 1) {
            // Both offsets fit one load address: 0x55d0c0ffee12 - 0x9ee12 and 0x55d0c0ffd001 -
            // 0x9d001 both give 0x55d0c0f60000.
            symbol = { QStringLiteral("/usr/bin/vadrel"), 0x9d001, {}, 0, {}, 0 };
        }
        // The empty symbol is added too, so that the list stays as long as the trace and the
        // indexes agree.
        symbols << symbol;
    }
    return symbols;
}

inline ErrorReportSources fixedSources(const QByteArray &playerState)
{
    ErrorReportSources sources;
    sources.now = [] { return fixedTime(); };
    sources.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    sources.environment = [] { return fixedEnvironment(); };
    // Captures a copy, since the caller's bytes may be gone when the report asks for the state.
    sources.playerState = [playerState] { return playerState; };
    sources.symbols = &fixedSymbols;
    return sources;
}
