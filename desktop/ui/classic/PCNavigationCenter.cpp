#include "PCNavigationCenter.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

PCNavigationCenter::PCNavigationCenter()
{
    // The group closes on the main event loop, whichever thread made the
    // shared object first.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

PCNavigationCenter::~PCNavigationCenter() = default;

std::shared_ptr<PCNavigationCenter> PCNavigationCenter::sharedPCNavigationCenter()
{
    return OBLSingleton<PCNavigationCenter>::instance();
}

void PCNavigationCenter::setLevelsOfUndo(int levels)
{
    m_levelsOfUndo = levels;
    trimToLevels();
}

void PCNavigationCenter::beginUndoGrouping()
{
    m_groupOpen = true;
    m_undoStack.append(Group{});
    // The event loop's next pass ends the group.
    QMetaObject::invokeMethod(this, &PCNavigationCenter::endUndoGrouping, Qt::QueuedConnection);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_UPDATEBACKBUTTON));
}

void PCNavigationCenter::registerUndo(QObject* target, std::function<void()> step)
{
    const QString className = target ? QString::fromLatin1(target->metaObject()->className()) : QString();
    Step entry{target, className, std::move(step)};
    if (m_isUndoing) {
        if (m_redoStack.isEmpty())
            m_redoStack.append(Group{});
        m_redoStack.last().actionName = className;
        m_redoStack.last().steps.append(std::move(entry));
        return;
    }
    if (!m_groupOpen)
        beginUndoGrouping();
    m_undoStack.last().actionName = className;
    m_undoStack.last().steps.append(std::move(entry));
    emit changed();
}

void PCNavigationCenter::endUndoGrouping()
{
    if (!m_groupOpen)
        return;
    m_groupOpen = false;
    if (!m_undoStack.isEmpty() && m_undoStack.last().steps.isEmpty())
        m_undoStack.removeLast();
    trimToLevels();
    emit changed();
}

void PCNavigationCenter::trimToLevels()
{
    if (m_levelsOfUndo <= 0)
        return;
    while (m_undoStack.size() > m_levelsOfUndo)
        m_undoStack.removeFirst();
}

bool PCNavigationCenter::canUndo() const
{
    for (const Group& group : m_undoStack)
        if (!group.steps.isEmpty())
            return true;
    return false;
}

QString PCNavigationCenter::undoActionName() const
{
    return m_undoStack.isEmpty() ? QString() : m_undoStack.last().actionName;
}

int PCNavigationCenter::groupCount() const
{
    return int(m_undoStack.size());
}

void PCNavigationCenter::undo()
{
    endUndoGrouping();
    if (m_undoStack.isEmpty() || m_isUndoing)
        return;
    const Group group = m_undoStack.takeLast();
    m_redoStack.clear();
    m_isUndoing = true;
    for (auto step = group.steps.crbegin(); step != group.steps.crend(); ++step)
        if (step->target && step->run)
            step->run();
    m_isUndoing = false;
    emit changed();
}

void PCNavigationCenter::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_groupOpen = false;
    emit changed();
}

void PCNavigationCenter::removeAllActionsWithTarget(QObject* target)
{
    for (Group& group : m_undoStack)
        group.steps.removeIf([target](const Step& step) { return step.target == target; });
    // An open group stays, even emptied: the event loop closes it.
    const bool keepLast = m_groupOpen;
    for (qsizetype index = m_undoStack.size() - 1; index >= 0; --index)
        if (m_undoStack[index].steps.isEmpty() && !(keepLast && index == m_undoStack.size() - 1))
            m_undoStack.removeAt(index);
    emit changed();
}
