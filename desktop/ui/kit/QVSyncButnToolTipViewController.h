#pragma once
// The tool tip that points at the sync button: a blue panel with a white
// hint, as high as its text needs.
#include "OBLViewController.h"

#include <QPointer>

class QLabel;

class QVSyncButnToolTipViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVSyncButnToolTipViewController();
    ~QVSyncButnToolTipViewController() override;

    // Main thread.
    QLabel* discripField();
    // Height: the text's height in the 13-point system font at the field's
    // width, plus 22; the view's frame becomes (0, 0, width, height).
    void adjustViewHeight();

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLabel> m_discripField;
};
