#pragma once
// The corner above a table's vertical scroller: a grey frame open at the top.
#include <QWidget>

class PCTableCornerView : public QWidget
{
    Q_OBJECT
public:
    explicit PCTableCornerView(QWidget* parent = nullptr);

    static QColor lineColour() { return QColor(197, 197, 197); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
