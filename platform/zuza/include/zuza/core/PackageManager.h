#pragma once
// What the platform knows of installed packages: their version, from
// data/system/packages.prop of the phone root ("<package>.versionName",
// "<package>.versionCode"). An unknown package gives empty information.
#include <zuza/base/String.h>

namespace zuza::core {

class Context;

class PackageInfo {
public:
    PackageInfo() = default;
    PackageInfo(const base::String& packageName, const base::String& versionName, int versionCode)
        : packageName(packageName), versionName(versionName), versionCode(versionCode)
    {
    }

    base::String getPackageName() const { return packageName; }
    base::String getVersionName() const { return versionName; }
    int getVersionCode() const { return versionCode; }

private:
    base::String packageName;
    base::String versionName;
    int versionCode = 0;
};

class PackageManager {
public:
    explicit PackageManager(Context* context) : context(context) {}

    PackageInfo getPackageInfo(const base::String& packageName, int flags) const;

private:
    Context* context;
};

} // namespace zuza::core
