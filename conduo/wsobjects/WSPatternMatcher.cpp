#include "WSPatternMatcher.h"

#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPatternMatcher, "PatternMatcher", WSShape::Record, WSPATTERNMATCHER_FIELDS)
