#pragma once
// The media store's table of all scanned files:
//   content://media/<volume>/file  and  content://media/<volume>/file/<id>
// media_type: 0 none, 1 image, 2 audio, 3 video, 4 playlist.
#include <zuza/base/StringArray.h>
#include <zuza/net/Uri.h>

namespace zuza::core {
class Context;
}
namespace zuza::storage {
class Cursor;
}

namespace zuza::content {

class FileStore {
public:
    explicit FileStore(const core::Context& context) : context(context) {}

    static net::Uri FILE_URI(int storageType);

    // A query of the file table (see ContentResolver::queryN); the caller
    // owns the cursor.
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder) const;

    static base::String ID() { return "_id"; }
    static base::String PARENT() { return "parent"; }
    static base::String MIME_TYPE() { return "mime_type"; }
    static base::String TITLE() { return "title"; }
    static base::String MEDIA_TYPE() { return "media_type"; }
    static base::String DATA() { return "_data"; }
    static base::String SIZE() { return "_size"; }
    static base::String DISPLAY_NAME() { return "_display_name"; }
    static base::String DATE_ADDED() { return "date_added"; }
    static base::String DATE_MODIFIED() { return "date_modified"; }

private:
    const core::Context& context;
};

} // namespace zuza::content
