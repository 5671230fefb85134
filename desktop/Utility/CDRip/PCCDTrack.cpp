#include "PCCDTrack.h"

PCCDTrack PCCDTrack::copy() const
{
    PCCDTrack made = *this;
    made.m_trackImage = QImage();
    made.m_trackImageName.clear();
    return made;
}
