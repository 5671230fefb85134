#pragma once
// Presence flags by field number. A record's table knows the mask and bit of
// each field, so callers name fields (WSPSPhone::ksNumber), never bit values.
#include "WSClassInfo.h"
#include "WSFieldInfo.h"
#include "WSObject.h"

namespace WSPresence {

inline bool has(const WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    return object.bitmap(info.mask) & info.bitMask();
}

inline void flag(WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

// Copies field k's value; flags it when the source has it or `always`.
// Answers whether the field ended up flagged.
inline bool copy(const WSObject& source, WSObject& target, int field, bool always)
{
    const bool present = has(source, field);
    if (present)
        target.setValueAt(field, source.valueAt(field));
    if (present || always)
        flag(target, field);
    return present || always;
}

} // namespace WSPresence
