#pragma once
// A view that fills itself with one colour (white without one) and swallows
// clicks, so nothing behind it gets them. Being shown tells its delegate.
#include <QColor>
#include <QWidget>

#include <memory>

class PCBackgroundViewDelegate
{
public:
    virtual ~PCBackgroundViewDelegate() = default;
    virtual void customSetHidden() {}
};

class PCBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit PCBackgroundView(QWidget* parent = nullptr);

    const std::shared_ptr<PCBackgroundViewDelegate>& backgroundDelegate() const { return m_backgroundDelegate; }
    void setBackgroundDelegate(std::shared_ptr<PCBackgroundViewDelegate> delegate);
    // Invalid: white.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour);

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<PCBackgroundViewDelegate> m_backgroundDelegate;
    QColor m_backgroundColor;
};
