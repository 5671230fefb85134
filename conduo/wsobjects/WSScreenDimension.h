#pragma once
// The phone screen's size in pixels and its rotation in degrees.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSScreenDimension)

#define WSSCREENDIMENSION_FIELDS(F) \
    F(WSInt, Height,         setHeight,         "Height")         \
    F(WSInt, RotationDegree, setRotationDegree, "RotationDegree") \
    F(WSInt, Width,          setWidth,          "Width")

class WSScreenDimension : public WSObject
{
    WS_RECORD(WSScreenDimension, WSSCREENDIMENSION_FIELDS)

public:
    WS_BITMAP(1)
};
