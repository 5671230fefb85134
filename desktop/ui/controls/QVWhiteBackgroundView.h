#pragma once
// A white panel framed in light grey on the left, bottom and right; the top
// stays open so that it joins what sits above it.
#include <QWidget>

class QVWhiteBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit QVWhiteBackgroundView(QWidget* parent = nullptr);

    static QColor borderColor() { return QColor(220, 220, 220); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
