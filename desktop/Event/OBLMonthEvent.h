#pragma once
// A timeline event holding the media of one month; titled by its date.
#include "OBLEvent.h"

class OBLMonthEvent : public OBLEvent
{
public:
    using OBLEvent::OBLEvent;
    ~OBLMonthEvent() override;
};
