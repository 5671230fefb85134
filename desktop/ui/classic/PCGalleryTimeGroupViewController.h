#pragma once
// The gallery's event group page: while an event's contents are open the
// library folder monitors are paused, one entry in monitorArr per pause.
#include "PCMediaViewController.h"

#include <QVariantList>

class PCGalleryTimeGroupViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryTimeGroupViewController();
    ~PCGalleryTimeGroupViewController() override;

    const QVariantList& monitorArr() const { return m_monitorArr; }
    // YES resumes both folder monitors and drops one pause request; NO
    // pauses them.
    virtual void shouldStartMonitor(bool start);

private:
    QVariantList m_monitorArr;
};
