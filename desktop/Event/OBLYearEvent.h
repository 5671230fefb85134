#pragma once
// A timeline event holding the media of one year; titled by its date.
#include "OBLEvent.h"

class OBLYearEvent : public OBLEvent
{
public:
    using OBLEvent::OBLEvent;
    ~OBLYearEvent() override;
};
