#pragma once
// The older main window. So far only its class-level network test.
class PCMainWindow
{
public:
    PCMainWindow() = delete;

    // YES when the network is reachable without first setting up a connection.
    static bool hasConnectivity();
};
