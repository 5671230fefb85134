#include "WSArrayOfPatternMatcher.h"

#include "WSPatternMatcher.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfPatternMatcher, "ArrayOfPatternMatcher", WSShape::ListWrapper, WSARRAYOFPATTERNMATCHER_FIELDS)
