#pragma once
// The view every custom menu item draws itself with: the title in black, in
// the highlight colour when the item is the chosen one, in light grey while
// the item is disabled, and an arrow on items that open a submenu. As in any
// menu, the pointer on an item with a submenu opens it, and so does a
// click. A click on any other item closes the menu, with the menus that
// opened it, and sends the item's action on the next pass of the event
// loop, after the menus are gone.
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

class PCPopupMenuView : public QWidget
{
    Q_OBJECT
public:
    // A bare view (only the title offset set).
    explicit PCPopupMenuView(QWidget* parent = nullptr);
    // As wide as the title in the system font plus 40.
    explicit PCPopupMenuView(const QString& title, QWidget* parent = nullptr);
    // As wide as the title measured in font plus 40.
    PCPopupMenuView(const QString& title, const QFont& font, QWidget* parent = nullptr);
    // As wide as widthString measured in font plus 40, so that every item of
    // one menu can share the width of a common sample.
    PCPopupMenuView(const QString& title, const QFont& font, const QString& widthString, QWidget* parent = nullptr);

    static QColor highlightColor();

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    qreal titleOffset() const { return m_titleOffset; }
    void setTitleOffset(qreal offset);
    QString title() const { return m_title; }
    // The colour the title is drawn in now.
    QColor titleColor() const;
    // The title's size in the system font, 40 wider.
    QSizeF menuViewSize() const;

    // The item the view draws; set by whoever puts the view into a menu.
    QAction* menuItem() const;
    void setMenuItem(QAction* item) { m_item = item; }
    // The view's frame width (what the menu lays the item out with).
    void setFrameWidth(int width);

    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init(const QString& title, int width);
    QMenu* enclosingMenu() const;

    QString m_title;
    bool m_isSelected = false;
    qreal m_titleOffset = 20;
    QSize m_frame;
    QPointer<QAction> m_item;
};
