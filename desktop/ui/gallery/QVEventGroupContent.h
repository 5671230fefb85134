#pragma once
// One section of the timeline grid: a title over a run of items (the months
// of one year).
#include "DCCollectionViewModel.h"

#include <QString>

class QVEventGroupContent : public DCCollectionGroup
{
public:
    struct Range
    {
        int location = 0;
        int length = 0;
        bool operator==(const Range&) const = default;
    };

    QVEventGroupContent() = default;
    QVEventGroupContent(QString title, Range itemRange);

    const QString& title() const { return m_title; }
    void setTitle(QString value);
    // The section's items in the grid's item list.
    Range itemRange() const { return m_itemRange; }
    void setItemRange(Range value);
    // Sections of the timeline never collapse.
    bool isCollapsed() const { return false; }

private:
    QString m_title;
    Range m_itemRange;
};
