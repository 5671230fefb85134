#pragma once
// The rows of a query, read one at a time. A new cursor stands before its
// first row.
#include <zuza/base/ByteArray.h>
#include <zuza/base/String.h>

#include <cstdint>

namespace zuza::storage {

class Cursor {
public:
    virtual ~Cursor() = default;

    virtual bool moveToFirst() = 0;
    virtual bool moveToNext() = 0;
    // The rows of the whole result.
    virtual int getCount() = 0;
    virtual int getColumnCount() const = 0;
    // -1 when the result has no such column.
    virtual int getColumnIndex(const base::String& name) const = 0;
    virtual base::String getColumnName(int index) const = 0;
    // Values of the current row; a NULL reads as "" or 0.
    virtual base::String getString(int index) const = 0;
    virtual int getInt(int index) const = 0;
    virtual int64_t getLong(int index) const = 0;
    // The bytes of a blob (a text gives its bytes); empty for NULL.
    virtual base::ByteArray getBlob(int index) const = 0;
    virtual bool isNull(int index) const = 0;
    // Releases the result; later moves report false.
    virtual void close() = 0;
};

} // namespace zuza::storage
