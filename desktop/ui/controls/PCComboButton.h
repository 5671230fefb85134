#pragma once
// The application's drop-down choice: an image-drawn button showing the
// chosen text and a drop arrow; a click opens a custom menu of the choices
// just below it. Picking another choice sends the caller's action once,
// after the title has changed; picking the chosen one sends nothing.
//
// The menu is built on first opening and kept: choices added after that
// appear only once removeAllItems() has emptied it (callers rely on this).
#include <QAbstractButton>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class PCComboButtonCell;
class QMenu;

class PCComboButton : public QAbstractButton
{
    Q_OBJECT
public:
    using Action = std::function<void(PCComboButton* sender)>;

    explicit PCComboButton(QWidget* parent = nullptr);
    ~PCComboButton() override;

    // The caller's action, sent only while target is alive.
    void setAction(Action selector, QObject* target);

    void addItemWithObjectValue(const QString& value);
    // Empties the choices and the menu; the chosen index stays as it was.
    void removeAllItems();
    qint64 numberOfItems() const { return m_comboItems.size(); }
    qint64 indexOfSelectedItem() const { return m_selectedIndex; }
    QStringList comboItems() const { return m_comboItems; }
    // Ignored outside the choices; sends no action.
    void selectItemAtIndex(qint64 index);
    // The first equal choice; nothing when none is.
    void selectItemWithObjectValue(const QString& value);
    // Null when nothing (or nothing existing) is chosen.
    QString objectValueOfSelectedItem() const;
    // Grows to the widest choice plus 36; never narrower.
    void fitToContent();

    QMenu* comboMenu();
    // Shows the menu below the sender and returns once it has closed.
    void popupMenu(QObject* sender);
    void comboMenuClicked(QAction* item);

    const PCComboButtonCell& cell() const { return *m_cell; }
    QSize sizeHint() const override;

protected:
    PCComboButton(qint64 selectedIndex, std::unique_ptr<PCComboButtonCell> cell, QWidget* parent);
    virtual QMenu* makeComboMenu();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<PCComboButtonCell> m_cell;
    QPointer<QMenu> m_comboMenu;
    QStringList m_comboItems;
    qint64 m_selectedIndex = 0;
    Action m_selector;
    QPointer<QObject> m_target;
};
