#include "PCCDTrack.h"

PCCDTrack PCCDTrack::copy() const
{
    PCCDTrack made = *this;
    made.m_trackImage = QImage();
    return made;
}
