#pragma once
// Collects the platform log lines written while it lives.
#include <zuza/base/Log.h>

#include <mutex>
#include <string>
#include <vector>

class LogCapture {
public:
    struct Line {
        std::string tag;
        int level;
        std::string text;
    };

    LogCapture()
    {
        zuza::base::setLogSink([this](const std::string& tag, int level, const std::string& text) {
            std::lock_guard lock(mutex);
            lines.push_back({tag, level, text});
        });
    }
    ~LogCapture() { zuza::base::setLogSink({}); }

    // How many lines of that level contain the text.
    int count(int level, const std::string& text) const
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& line : lines)
            n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }
    // How many lines of that level carry exactly this message.
    int countMessage(int level, const std::string& message) const
    {
        std::lock_guard lock(mutex);
        const std::string ending = "\t" + message + "\n";
        int n = 0;
        for (const auto& line : lines)
            n += line.level == level && line.text.size() >= ending.size() &&
                 line.text.compare(line.text.size() - ending.size(), ending.size(), ending) == 0;
        return n;
    }
    std::vector<Line> all() const
    {
        std::lock_guard lock(mutex);
        return lines;
    }

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
};
