#pragma once
// What tests of the library's callers script: a journal of the calls made
// (names, and for option setters the key and value) and calls told to fail
// a number of times. Off until a test turns it on; reset() forgets both.
#include <QStringList>

namespace gnsdk_script {

void reset();
// Starts the journal (and keeps it until reset).
void record();
QStringList journal();
// The next `times` calls of `function` answer `error` without doing anything.
void fail(const char* function, unsigned times, unsigned error);

} // namespace gnsdk_script
