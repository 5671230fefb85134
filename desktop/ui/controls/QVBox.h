#pragma once
// A divider: draws only the image "bg_content_divide", flipped, stretched
// into a strip one point high at the top of what is redrawn. No border, no
// title.
#include <QImage>
#include <QWidget>

class QVBox : public QWidget
{
    Q_OBJECT
public:
    explicit QVBox(QWidget* parent = nullptr);

    const QImage& divideImage() const { return m_divideImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_divideImage;
};
