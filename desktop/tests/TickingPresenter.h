#pragma once
// The scripted presenter that also ticks the check box of the message boxes
// of given keys before answering them, as a user ticking "don't show again".
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"

#include <QCheckBox>
#include <QDialog>
#include <QStringList>

#include <memory>

class TickingPresenter : public OBLScriptedPresenter
{
public:
    QStringList tickKeys;

protected:
    int presentMessageBox(const MessageBox& box) override
    {
        if (tickKeys.contains(box.key) && box.window) {
            const std::unique_ptr<QDialog> window = box.window();
            if (auto* check = window ? window->findChild<QCheckBox*>(QStringLiteral("checkButn")) : nullptr)
                check->setChecked(true);
        }
        return OBLScriptedPresenter::presentMessageBox(box);
    }
};
