#pragma once
// The timeline grid's look: cell size, timeline cells, selection marks and,
// by month, one header per year.
#include "QVCollectionViewController.h"

class QVTimelineCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QVTimelineCVUIConfigure();
    ~QVTimelineCVUIConfigure() override;

    // 0 event, 1 day, 2 month, 3 year, as the data source's.
    int eventGroupType() const { return m_eventGroupType; }
    void setEventGroupType(int value) { m_eventGroupType = value; }

private:
    int m_eventGroupType = 0;
};
