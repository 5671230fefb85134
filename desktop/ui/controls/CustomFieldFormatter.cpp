#include "CustomFieldFormatter.h"

QValidator::State CustomFieldFormatter::validate(QString& input, int&) const
{
    return input.size() <= m_maxLength ? Acceptable : Invalid;
}
