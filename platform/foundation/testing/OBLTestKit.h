#pragma once
// The test kit's shared part: what both test mains (core and widgets) do
// around the GoogleTest run.
class OBLTestKit
{
public:
    OBLTestKit() = delete;

    // Call after InitGoogleTest and after the application object exists:
    // installs the reset between cases and runs every test.
    static int runAllTests();

    // What runs after every case: quit begins (blocking hops are released,
    // the clock is interrupted), shared objects are destroyed (the clock
    // among them, last made first), objects deleted later are deleted, and
    // the next case starts before quit, with the system clock.
    static void resetBetweenCases();

    // Runs at the start of every case (the widgets main installs a scripted
    // presenter here); at most one.
    static void setCaseStartHook(void (*hook)());
};
