#pragma once
// What the reply benchmarks share: a bare streaming pass over a reply (the
// baseline every reading is measured beside, in the same run), the peak memory
// that a piece of work adds, and the comparison of the two passes.
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>

// Every token of the reply, fed in the same pieces as the document reader
// feeds them, so that the two differ only in what they build. -1 when the
// bytes are not well formed.
qint64 streamTokens(const QByteArray& reply);

// Peak resident memory that the work adds, in bytes (-1 when it cannot be
// measured here).
double peakBytesOf(const std::function<void()>& work);

// Reads the reply with `read` and streams it, alternately in each iteration,
// so that their ratio comes from one run on one machine state; reports MB/s of
// both, the ratio of their times and the reading's peak memory per reply byte.
// `read` answers whether the reply read.
void readVersusStream(benchmark::State& state, const QByteArray& reply,
                      const std::function<bool(const QByteArray&)>& read);
