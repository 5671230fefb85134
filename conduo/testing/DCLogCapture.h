#pragma once
// The framework's log lines while the capture lives (their texts alone),
// from every thread; nothing goes to standard error meanwhile.
#include <QStringList>

#include <memory>
#include <mutex>

class DCLogCapture
{
public:
    DCLogCapture();
    ~DCLogCapture();
    DCLogCapture(const DCLogCapture&) = delete;
    DCLogCapture& operator=(const DCLogCapture&) = delete;

    QStringList lines() const;
    // How many lines equal the text, or begin with it when it ends in "*".
    int count(const QString& text) const;
    void clear();

private:
    struct Lines
    {
        std::mutex lock;
        QStringList texts;
    };
    std::shared_ptr<Lines> m_lines;
};
