#pragma once
// A small borderless button: an icon at the left and a blue title beside
// it, as wide as both.
#include "PCButtonCell.h"
#include "PCTextColours.h"
#include "PCTrackingButton.h"

class LearnMoreButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit LearnMoreButton(QWidget* parent = nullptr);

    void setTitle(const QString& title, const QFont& font, const QString& imageName);
    void changeFrame();
    void clearData();

    PCAttributedTitle normalString() const { return m_normalString; }
    QImage normalImage() const { return m_normalImage; }

    static QColor titleColor() { return PCTextColours::blue(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PCAttributedTitle m_normalString;
    QImage m_normalImage;
};
