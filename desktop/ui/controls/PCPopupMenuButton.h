#pragma once
// A borderless title with a small arrow; a click on the title or the arrow
// opens the button's menu below it (right-aligned buttons line the menu's
// right edge up with theirs). After the menu closes, the keyboard goes back
// to the page in the centre.
#include "PCPopupButtonCell.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class QMenu;

class PCPopupMenuButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PCPopupMenuButton(QWidget* parent = nullptr);
    ~PCPopupMenuButton() override;

    // The menu to show (kept alive by the button); none makes clicks do
    // nothing.
    QMenu* popupMenu() const;
    void setPopupMenu(QMenu* menu);

    quint64 textAlignment() const { return m_cell.textAlignment(); }
    void setButtonTitle(const QString& title, quint64 align);
    void setButtonTitle(const QString& title, quint64 align, const QFont& font);

    // Where a press opens the menu, in the button's own coordinates.
    QRectF clickArea() const;
    // Shows the menu and returns once it has closed.
    void popupMenu(QObject* sender);

    const PCPopupButtonCell& cell() const { return m_cell; }
    QSize sizeHint() const override;

    // Where the keyboard goes after a menu closes: the centre page's view,
    // as the window shell answers it. None leaves the focus alone.
    using FocusTarget = std::function<QWidget*()>;
    static void setFocusAfterMenu(FocusTarget target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    qreal titleWidth() const;

    PCPopupButtonCell m_cell;
    QPointer<QMenu> m_popupMenu;
};
