#pragma once
// The older window's hint balloon content: one wrapped line of text in a
// view whose frame its owner sets from the text's measured size.
#include "OBLViewController.h"

#include <QPointer>

class QLabel;

class PCToolTipViewController : public OBLViewController
{
    Q_OBJECT
public:
    PCToolTipViewController() = default;

    QLabel* discripField();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QPointer<QLabel> m_discripField;
};
