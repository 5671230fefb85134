#pragma once
// A store plug-in for the manager's tests, built as several bundles (one
// class name each): the real engine over an empty in-memory Mac store and a
// phone side that reads the phone's contact list through the Phonio IO it
// was handed. Tests read what the manager set through the inline accessors.
#include "QXPlugin.h"

class ProbePlugin : public QXPlugin
{
public:
    using QXPlugin::QXPlugin;

    qint64 rule() const { return m_rule; }
    qint64 periodStart() const { return m_ldtstart; }
    qint64 periodEnd() const { return m_ldtend; }
    IQXDeivceIO* phoneIO() const { return m_DCManager; }
    IQXPub* pub() const { return m_pQXPub; }
    // Whether the target application counts as installed.
    std::atomic<bool> installed{true};
    // Runs the worker began.
    std::atomic<int> runs{0};

    bool IsOK() override { return installed; }
};
