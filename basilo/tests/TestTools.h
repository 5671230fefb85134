#pragma once
// Shared helpers of Basilo's tests.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Runs a command-line tool (openssl, md5sum, ...) as an independent reference
// and returns its standard output; fails the calling test when it fails.
QByteArray runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// Writes bytes to a file; fails the calling test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Deterministic pseudo-random bytes.
QByteArray patternBytes(qsizetype size, unsigned seed = 1);

// For death tests: ends the (child) process with 0 when the scenario answers
// true, with 1 otherwise.
[[noreturn]] void inChild(const std::function<bool()>& scenario);
