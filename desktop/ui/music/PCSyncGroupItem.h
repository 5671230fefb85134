#pragma once
// One selectable library playlist of the music sync settings, and the check
// box row that shows it.
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;

class PCSyncGroup
{
public:
    bool groupState = false;
    QString groupName;
    QString groupUUID;
    bool groupEnabled = true;
};
using PCSyncGroupPtr = std::shared_ptr<PCSyncGroup>;

class PCSyncGroupItem;

class PCSyncGroupItemDelegate
{
public:
    virtual ~PCSyncGroupItemDelegate() = default;
    virtual void syncGroupItemSelected(PCSyncGroupItem& item) = 0;
};

class PCSyncGroupItem : public QWidget
{
    Q_OBJECT
public:
    PCSyncGroupItem(PCSyncGroupPtr group, PCSyncGroupItemDelegate* delegate, QWidget* parent = nullptr);

    const PCSyncGroupPtr& representedObject() const { return m_group; }
    QCheckBox* selectionChck() const { return m_selectionChck; }
    // Shows the group's state, name and whether it can be changed.
    void refresh();
    // The check box's action: its state into the group, then the delegate.
    void select();

private:
    PCSyncGroupPtr m_group;
    PCSyncGroupItemDelegate* m_delegate;
    QCheckBox* m_selectionChck;
};
