#pragma once
// A check box with the application's standard check-box artwork.
#include "PCCheckBox.h"

class PCStdCheckBox : public PCCheckBox
{
    Q_OBJECT
public:
    explicit PCStdCheckBox(QWidget* parent = nullptr);
};
