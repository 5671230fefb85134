#pragma once
// A timeline event holding the media of one day; titled by its date.
#include "OBLEvent.h"

class OBLDayEvent : public OBLEvent
{
public:
    using OBLEvent::OBLEvent;
    ~OBLDayEvent() override;
};
