#pragma once
// The principal class of a plug-in bundle. A bundle's shared object exports
// one C function, QXLoadPluginClass, answering the principal class of the
// given name or null; create() answers the bundle's one object for the
// process: an IPimora* (Pimora), an IQXDeivceIO* factory (Phonio) or an
// IQXSyncPlugin* (a store plug-in), never owned by the caller.
#include <any>

class IQXLoadPlugin
{
public:
    virtual ~IQXLoadPlugin() = default;
    virtual std::any create() = 0;
};

extern "C" {
using QXLoadPluginClassFunction = IQXLoadPlugin* (*)(const char* className);
}

// The exported function's name.
inline constexpr const char* QXLoadPluginClassSymbol = "QXLoadPluginClass";
