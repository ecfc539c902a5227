// The text of one error report entry, made from what was gathered when a fault was caught. Every
// line ends in CR LF; the text is UTF-8.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include "platform/caught_exception.h"
#include "platform/stack_symbols.h"
#include "platform/system_info.h"

class TAudioCD;

// The object whose event handling raised the exception.
struct TReportSender
{
    QString className;
    bool isComponent = false; // a named object (a QObject): the entry gives its name
    QString componentName;
    quintptr address = 0;
};

// What the entry says about the program and the system.
struct TReportEnvironment
{
    QString programVersion; // four numbers, "%d.%d.%d.%d"
    SystemVersion system;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenDepth = 0;
};

struct TReportEntry
{
    int number = 0; // ReportCount after this report was counted
    QDateTime time;
    QLocale locale; // for the user's date and time formats
    QString bugReportAddress;
    TReportEnvironment environment;
    const TReportSender *sender = nullptr;
    CaughtException exception;
    QList<StackFrameSymbol> symbols; // one per address of the trace, or none
    QByteArray playerState; // PlayerStateText
};

// Addresses are written with all their digits (16 on a 64-bit system).
constexpr int kAddressDigits = int(sizeof(void *) * 2);

QByteArray ReportEntryText(const TReportEntry &entry);

// The parts of an entry that a crash entry shares: the lines before the date, and the program,
// system and screen lines after it.
QByteArray ReportHeadText(const QString &bugReportAddress);
QByteArray ReportSystemText(const TReportEnvironment &environment);

// "Stack Dump (N):" and one address per line, lower-case hexadecimal.
QString StackDumpText(const StackTrace &trace);

// Where each address of `trace` is: file and offset, function and source line where known.
QString StackSymbolText(const StackTrace &trace, const QList<StackFrameSymbol> &symbols);

// "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64 x86_64)".
QString OsVersionText(const SystemVersion &system);

// The build's version as the report's four numbers: "0.1.0" becomes "0.1.0.0".
QString ProgramVersionText(const QString &version);

// The player's state at the end of an entry, from "=== Vadrel state ===" on. `cd` may be null.
QByteArray PlayerStateText(const TAudioCD *cd, int currentTrack, bool deviceUsable);
