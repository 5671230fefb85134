#pragma once
// A sync adapter: which account type it syncs into which content authority.
// Listed by ContentResolver::getSyncAdapterTypes from data/system/accounts.prop.
#include <zuza/base/Array.h>
#include <zuza/base/String.h>

namespace zuza::content {

class SyncAdapterType {
public:
    SyncAdapterType() = default;
    SyncAdapterType(base::String authority, base::String accountType, bool userVisible, bool supportsUploading)
        : authorityName(std::move(authority)), type(std::move(accountType)), userVisible(userVisible),
          supportsUploading(supportsUploading)
    {
    }

    const base::String& authority() const { return authorityName; }
    const base::String& accountType() const { return type; }
    bool isUserVisible() const { return userVisible; }
    bool isSupportsUploading() const { return supportsUploading; }

private:
    base::String authorityName;
    base::String type;
    bool userVisible = true;
    bool supportsUploading = true;
};

using SyncAdapterTypeArray = base::Array<SyncAdapterType>;

} // namespace zuza::content
