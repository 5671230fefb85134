#pragma once
// One instrumentation entry of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSInstrumentationInfo)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSINSTRUMENTATIONINFO_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE") \
    F(WSText,                      dataDir,                       setDataDir,                       "dataDir")                       \
    F(WSBool,                      functionalTest,                setFunctionalTest,                "functionalTest")                \
    F(WSBool,                      handleProfiling,               setHandleProfiling,               "handleProfiling")               \
    F(WSInt,                       icon,                          setIcon,                          "icon")                          \
    F(WSInt,                       labelRes,                      setLabelRes,                      "labelRes")                      \
    F(WSInt,                       logo,                          setLogo,                          "logo")                          \
    F(WSObj<WSBundle>,             metaData,                      setMetaData,                      "metaData")                      \
    F(WSText,                      name,                          setName,                          "name")                          \
    F(WSText,                      nativeLibraryDir,              setNativeLibraryDir,              "nativeLibraryDir")              \
    F(WSText,                      nonLocalizedLabel,             setNonLocalizedLabel,             "nonLocalizedLabel")             \
    F(WSText,                      packageName,                   setPackageName,                   "packageName")                   \
    F(WSText,                      publicSourceDir,               setPublicSourceDir,               "publicSourceDir")               \
    F(WSText,                      sourceDir,                     setSourceDir,                     "sourceDir")                     \
    F(WSText,                      targetPackage,                 setTargetPackage,                 "targetPackage")

class WSInstrumentationInfo : public WSObject
{
    WS_RECORD(WSInstrumentationInfo, WSINSTRUMENTATIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
