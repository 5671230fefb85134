#pragma once
// The carrier phones' firmware repair window (work mode repair).
#include "QVFOTAWindowViewController.h"

class QVRepairViewController;

class QVRepairViewControllerDeleagte
{
public:
    virtual ~QVRepairViewControllerDeleagte() = default;
    // The user closed the window; it already cancelled the FOTA manager and
    // left the screen.
    virtual void closeRepairVC(QVRepairViewController& window) = 0;
};

class QVRepairViewController : public QVFOTAWindowViewController
{
    Q_OBJECT
public:
    QVRepairViewController();
    // A window of this kind that behaves by other traits (the older window's).
    explicit QVRepairViewController(const FOTAWindowTraits& traits);

    QString presenterKey() const override
    {
        return traits().windowKey.isEmpty() ? QStringLiteral("QVRepairViewController") : traits().windowKey;
    }
    // Not owned.
    QVRepairViewControllerDeleagte* repairDelegate() const { return m_repairDelegate; }
    void setRepairDelegate(QVRepairViewControllerDeleagte* delegate) { m_repairDelegate = delegate; }

protected:
    bool tellDelegateClosed() override;

private:
    QVRepairViewControllerDeleagte* m_repairDelegate = nullptr;
};
