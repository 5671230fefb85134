// Output of the flashing tool as whatever sits at the end of the USB cable
// may make it print: split into lines, each examined by the analysis in the
// flash phase the first byte picks, with an estimate turn after every line,
// then the outcome judged from all of them.
#include "FlashOutputAnalysis.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int phase = data[0] % 9;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList lines = text.split(QLatin1Char('\n'));
    FlashOutputAnalysis::State state;
    QStringList log;
    long long shown = 0;
    for (const QString& line : lines) {
        FlashOutputAnalysis::examineLine(state, phase, line, log);
        for (int tick = 0; tick < 10; ++tick) {
            if (const auto value = FlashOutputAnalysis::turn(state, phase, log))
                shown = FlashOutputAnalysis::shownProgress(phase, *value, shown);
        }
        FlashOutputAnalysis::numberInString(line, line.indexOf(QLatin1Char('(')) + 1);
        log.clear();
    }
    FlashOutputAnalysis::judgeOutcome(lines, log);
    return 0;
}
