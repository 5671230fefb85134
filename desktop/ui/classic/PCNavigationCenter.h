#pragma once
// The Back history of the older window tree: one shared stack of steps.
// A step is a closure run on a target when the user goes back; the steps
// registered during one pass of the event loop form one group, so one user
// action is one Back step. The group opens at its first registration, which
// posts PC_NOTIFICATION_UPDATEBACKBUTTON, and closes when the event loop
// comes round again. Thirty groups are kept; the oldest goes first.
//
// Steps registered while a group is being undone land on a redo list that
// nothing reads: Back is a plain stack of the forward changes.
//
// Main thread only.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class PCNavigationCenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultLevelsOfUndo = 30;

    PCNavigationCenter();
    ~PCNavigationCenter() override;

    static std::shared_ptr<PCNavigationCenter> sharedPCNavigationCenter();

    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    // Records a step on target; the group's action name becomes the
    // target's class name. A step whose target has gone is skipped.
    void registerUndo(QObject* target, std::function<void()> step);

    bool canUndo() const;
    // The top group's action name; empty when nothing is recorded.
    QString undoActionName() const;
    // Undoes the top group, its steps last first.
    void undo();
    bool isUndoing() const { return m_isUndoing; }
    // Closes the open group now (the event loop would, a moment later).
    void endUndoGrouping();
    int groupCount() const;

    void removeAllActions();
    void removeAllActionsWithTarget(QObject* target);

signals:
    // Anything changed: the Back button re-evaluates.
    void changed();

private:
    struct Step
    {
        QPointer<QObject> target;
        QString className;
        std::function<void()> run;
    };
    struct Group
    {
        QString actionName;
        QList<Step> steps;
    };

    void beginUndoGrouping();
    void trimToLevels();

    QList<Group> m_undoStack;
    QList<Group> m_redoStack;
    bool m_groupOpen = false;
    bool m_isUndoing = false;
    int m_levelsOfUndo = defaultLevelsOfUndo;
};
