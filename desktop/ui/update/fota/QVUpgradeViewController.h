#pragma once
// The carrier phones' firmware upgrade window (work mode update).
#include "QVFOTAWindowViewController.h"

class QVUpgradeViewController;

class QVUpgradeViewControllerDeleagte
{
public:
    virtual ~QVUpgradeViewControllerDeleagte() = default;
    // The user closed the window; it already cancelled the FOTA manager and
    // left the screen.
    virtual void closeUpgradeVC(QVUpgradeViewController& window) = 0;
};

class QVUpgradeViewController : public QVFOTAWindowViewController
{
    Q_OBJECT
public:
    QVUpgradeViewController();
    // A window of this kind that behaves by other traits (the older window's).
    explicit QVUpgradeViewController(const FOTAWindowTraits& traits);

    QString presenterKey() const override
    {
        return traits().windowKey.isEmpty() ? QStringLiteral("QVUpgradeViewController") : traits().windowKey;
    }
    // Not owned.
    QVUpgradeViewControllerDeleagte* upgradeDelegate() const { return m_upgradeDelegate; }
    void setUpgradeDelegate(QVUpgradeViewControllerDeleagte* delegate) { m_upgradeDelegate = delegate; }

protected:
    bool tellDelegateClosed() override;

private:
    QVUpgradeViewControllerDeleagte* m_upgradeDelegate = nullptr;
};
