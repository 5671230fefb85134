#include "PCLimitInputFormatter.h"

QValidator::State PCLimitInputFormatter::validate(QString& input, int&) const
{
    return input.size() < limit ? Acceptable : Invalid;
}
