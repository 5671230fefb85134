#pragma once
// What the entry file of every store plug-in bundle shares: where the
// bundle's plug-ins folder is, and the exported function that answers its
// principal class.
#include "IQXLoadPlugin.h"

#include <QString>

#include <cstring>

// The plug-ins folder of the bundle this code is linked into, where
// setting.xml is. The engine is linked into every bundle and this function
// is hidden, so the address it looks up is always the calling bundle's own.
__attribute__((visibility("hidden"))) QString QXBundlePlugInsFolder();

// Exports QXLoadPluginClass, answering one object of `Principal` (an
// IQXLoadPlugin) for the class name `name` and null for any other.
#define QX_EXPORT_PRINCIPAL_CLASS(Principal, name)                                                          \
    extern "C" __attribute__((visibility("default"))) IQXLoadPlugin* QXLoadPluginClass(const char* className) \
    {                                                                                                       \
        static Principal principal;                                                                         \
        return className && std::strcmp(className, name) == 0 ? &principal : nullptr;                       \
    }
