// Whole files for tests: reading and writing them, the test data under tests/data, and the golden
// files a result is compared with.
#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// The whole file; empty when it cannot be read (a missing file reads as empty).
QByteArray readFile(const QString &path);

// Writes `bytes` as the whole file, making its folder first; the failure says what went wrong.
::testing::AssertionResult writeFile(const QString &path, const QByteArray &bytes);

// A file of tests/data, by its path below that folder.
QString testDataPath(const QString &relative);

// A file of tests/data; one that cannot be read fails the current test.
QByteArray readTestData(const QString &relative);

// Compares `actual` with the golden file tests/data/<relative>. When they differ, `actual` is written
// into the build folder and the failure names that file, so that a changed layout can be looked at;
// with VADREL_UPDATE_GOLDEN set, the golden file itself is rewritten.
void expectGolden(const QByteArray &actual, const QString &relative);
