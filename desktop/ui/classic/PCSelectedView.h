#pragma once
// A list item's background: its own colour, and when selected the
// selection bar over all but its lowest two points.
#include <QColor>
#include <QWidget>

#include <memory>

class PCSelectedView : public QWidget
{
    Q_OBJECT
public:
    explicit PCSelectedView(QWidget* parent = nullptr);

    static const QColor& selectionColor();

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // Invalid: none painted.
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour);

    // A new view with the same geometry, selection and colour, without a parent.
    std::unique_ptr<PCSelectedView> copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isSelected = false;
    QColor m_backgroundColor;
};
