#pragma once
// Turns one kind of contact data row into its record and back: the current
// row of a data cursor into a new record attached to its raw contact, and a
// record into the kind's column values.
#include <boost/shared_ptr.hpp>

#include <string>

namespace zuza::content {
class ContentValues;
}
namespace zuza::storage {
class Cursor;
}
namespace com_pavex_ruv::data_binding::contacts {
class Entity;
class RawContact;
}

namespace com_pavex_ruv {

class IEntityProcessor {
public:
    virtual ~IEntityProcessor() = default;

    // The platform mimetype of the kind's rows.
    virtual std::string getMimetype() = 0;
    // Reads the cursor's current row (without moving it) into a new record of
    // the kind, attaches it to the raw contact and returns it. The common
    // children (_ID, flags, data version) are the caller's.
    virtual boost::shared_ptr<data_binding::contacts::Entity> createEntity(
        zuza::storage::Cursor& cursor, const boost::shared_ptr<data_binding::contacts::RawContact>& rawContact) = 0;
    // Adds the kind's columns for the children the record holds.
    virtual void processContentValues(const boost::shared_ptr<data_binding::contacts::Entity>& entity,
                                      zuza::content::ContentValues& values) = 0;
};

} // namespace com_pavex_ruv
