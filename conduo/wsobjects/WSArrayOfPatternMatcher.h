#pragma once
// The URI permission patterns of a content provider.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfPatternMatcher)
WS_DECLARE_CLASS(WSPatternMatcher)

#define WSARRAYOFPATTERNMATCHER_FIELDS(F) \
    F(WSObjList<WSPatternMatcher>, PatternMatchers, setPatternMatchers, "PatternMatcher")

class WSArrayOfPatternMatcher : public WSObject
{
    WS_RECORD(WSArrayOfPatternMatcher, WSARRAYOFPATTERNMATCHER_FIELDS)

public:
    WS_BITMAP(1)
};
