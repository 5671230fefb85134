#pragma once
// The question every removal of songs from the phone asks first, as the
// phone's own pages ask before a delete: the phone's copy goes for good.
#include <QtGlobal>

namespace QVMusicPhoneRemoval {

// Whether the user agreed to take that many songs (one, or more) off the
// phone. On the main thread.
bool confirm(qsizetype songs);

} // namespace QVMusicPhoneRemoval
