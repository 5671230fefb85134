#pragma once
// A view that paints its whole area fully transparent (tables use it as
// their corner view): whatever lay beneath in the backing is cleared.
#include <QWidget>

class QVClearView : public QWidget
{
    Q_OBJECT
public:
    explicit QVClearView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
