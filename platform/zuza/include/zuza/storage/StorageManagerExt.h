#pragma once
// The phone maker's extension of the storage manager: the disc image with
// the PC tool that the phone can offer to a computer over USB. The switch is
// the persistent system property "persist.sys.pctool.iso".
namespace zuza::core {
class Context;
}

namespace zuza::storage {

class StorageManagerExt {
public:
    explicit StorageManagerExt(core::Context* context) : context(context) {}

    void setPCtoolISOEnabled(bool enabled);
    bool isPCtoolISOEnabled() const;

private:
    core::Context* context;
};

} // namespace zuza::storage
