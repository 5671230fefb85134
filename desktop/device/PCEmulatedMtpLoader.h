#pragma once
// The emulated MTP phone, on demand: when ORBILO_EMULATED_MTP names a folder,
// the program loads the emulated phone's library (beside the program, else
// from the library path) and makes its sessions the MTP transport's, so that
// an MTP phone plugged on a mocked bus is served from that folder. Without
// the variable libmtp stays.
class PCEmulatedMtpLoader
{
public:
    PCEmulatedMtpLoader() = delete;

    // YES when the emulated phone's sessions are the transport's now.
    static bool installIfAsked();
};
