#include "DCLogCapture.h"

#include "PCLogControl.h"

#include <QString>

DCLogCapture::DCLogCapture() : m_lines(std::make_shared<Lines>())
{
    PCLogControl::setTestLineSink([lines = m_lines](const std::string& text) {
        const std::scoped_lock lock(lines->lock);
        lines->texts.append(QString::fromStdString(text));
    });
}

DCLogCapture::~DCLogCapture()
{
    PCLogControl::setTestLineSink({});
}

QStringList DCLogCapture::lines() const
{
    const std::scoped_lock lock(m_lines->lock);
    return m_lines->texts;
}

int DCLogCapture::count(const QString& text) const
{
    const std::scoped_lock lock(m_lines->lock);
    const bool prefix = text.endsWith(u'*');
    const QString wanted = prefix ? text.chopped(1) : text;
    int found = 0;
    for (const QString& line : m_lines->texts)
        found += prefix ? line.startsWith(wanted) : line == wanted;
    return found;
}

void DCLogCapture::clear()
{
    const std::scoped_lock lock(m_lines->lock);
    m_lines->texts.clear();
}
