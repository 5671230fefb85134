#pragma once
// One library folder in a list of folders: its path in black, white while
// the item is selected (the item's view draws the selection).
#include <QWidget>

class QLabel;

class PCIndexedFolderItem : public QWidget
{
    Q_OBJECT
public:
    explicit PCIndexedFolderItem(QWidget* parent = nullptr);

    static QString nibName() { return QStringLiteral("PCIndexedFolderItem"); }
    QLabel* folderField() const { return m_folderField; }
    // The folder shown; none: the item represents nothing.
    QString representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QString& folder);
    bool isSelected() const { return m_isSelected; }
    // Only an item representing a folder follows its selection.
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_folderField;
    QString m_representedObject;
    bool m_isSelected = false;
};
