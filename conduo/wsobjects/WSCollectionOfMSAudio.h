#pragma once
// The audio files of a playlist ("item" elements).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSAudio)
WS_DECLARE_CLASS(WSMSAudio)

#define WSCOLLECTIONOFMSAUDIO_FIELDS(F) \
    F(WSObjList<WSMSAudio>, items, setItems, "item")

class WSCollectionOfMSAudio : public WSObject
{
    WS_RECORD(WSCollectionOfMSAudio, WSCOLLECTIONOFMSAUDIO_FIELDS)

public:
    WS_BITMAP(1)
};
