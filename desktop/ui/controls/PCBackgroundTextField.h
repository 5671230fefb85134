#pragma once
// A text field drawn on the combo-box artwork (settings panes).
#include "PCBackgroundTextFieldCell.h"

#include <QLineEdit>

class PCBackgroundTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit PCBackgroundTextField(QWidget* parent = nullptr);

    PCBackgroundTextFieldCell& cell() { return m_cell; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PCBackgroundTextFieldCell m_cell;
};
