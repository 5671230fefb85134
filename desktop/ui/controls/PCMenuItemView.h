#pragma once
// The view of one menu-view entry: icon and title on the entry's
// background. Something dragged over it that it takes shows the hover icon
// and title; a drop goes to its delegate. A press selects the entry.
#include <QPointer>
#include <QWidget>

#include <memory>

class PCMenuItem;
class PCMenuItemView;
class QDropEvent;
class QLabel;
struct PCMenuTitle;

class PCMenuItemViewDelegate
{
public:
    virtual ~PCMenuItemViewDelegate() = default;
    virtual bool performDragOperation(PCMenuItemView* view, QDropEvent* drag) = 0;
};

class PCMenuItemView : public QWidget
{
    Q_OBJECT
public:
    explicit PCMenuItemView(QWidget* parent = nullptr);
    ~PCMenuItemView() override;

    QLabel* menuIcon() const { return m_menuIcon; }
    QLabel* menuTitle() const { return m_menuTitle; }

    std::shared_ptr<PCMenuItem> menuItem() const { return m_menuItem; }
    void setMenuItem(std::shared_ptr<PCMenuItem> item);
    PCMenuItemViewDelegate* itemViewDelegate() const { return m_itemViewDelegate; }
    void setItemViewDelegate(PCMenuItemViewDelegate* delegate) { m_itemViewDelegate = delegate; }

    // The hover view's colours: the background ((240, 240, 240) when none)
    // and the hover colour.
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& color);
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor& color) { m_hoverColor = color; }
    bool isInside() const { return m_isInside; }
    // Whether the hover title and icon are shown.
    bool showsHover() const { return m_showsHover; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showTitle(const PCMenuTitle& title);
    void showNormal();
    void layoutCellView();

    QLabel* m_menuIcon;
    QLabel* m_menuTitle;
    std::shared_ptr<PCMenuItem> m_menuItem;
    QMetaObject::Connection m_titleWatch;
    PCMenuItemViewDelegate* m_itemViewDelegate = nullptr;
    QColor m_bgColor;
    QColor m_hoverColor;
    bool m_isInside = false;
    bool m_showsHover = false;
};
