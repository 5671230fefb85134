#pragma once
// The pop-up list of dialog windows.
#include <QComboBox>

#include <functional>

class PCModalComboButton : public QComboBox
{
    Q_OBJECT
public:
    explicit PCModalComboButton(QWidget* parent = nullptr);

    void removeAllItems() { clear(); }
    void addItemWithObjectValue(const QString& text) { addItem(text); }
    // -1 selects nothing.
    void selectItemAtIndex(int index) { setCurrentIndex(index); }
    int indexOfSelectedItem() const { return currentIndex(); }
    // Called when the user picks an item.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

private:
    std::function<void()> m_action;
};
