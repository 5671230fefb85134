#pragma once
// The getting-started wizard of the older window tree.
#include <QObject>

class PCWizardWindowController : public QObject
{
    Q_OBJECT
public:
    PCWizardWindowController();
    ~PCWizardWindowController() override;

    // Runs the wizard to its end: 1 open the settings, 0 import the user's
    // media, anything else nothing.
    virtual int runWizardWindow();
};
