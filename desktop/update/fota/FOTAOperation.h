#pragma once
// One step (check-in, download, flash or report) of a firmware session for
// one phone, on the FOTA manager's queue. The firmware client derives its
// steps from it; this one does nothing and ends.
//
// Its reports and questions reach the delegate on the main thread while the
// worker waits (a blocking hop), so the delegate (a page or window, which
// lives and goes on the main thread) is read only there. It drops its
// delegate when "Clear_FOTAOperation_Delegate" is posted. Once quit has
// begun no hop runs: a question then answers NO.
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"

#include <QString>
#include <QVariantMap>

#include <mutex>

class FOTAManagerDelegate;

// Posted (nil object) by a page that goes away while operations may still
// reach it.
inline constexpr char Clear_FOTAOperation_Delegate[] = "Clear_FOTAOperation_Delegate";
// Posted from the operations' threads during download and flash; object: a
// QVariantMap of "serialNumber", "Progress" (int 0..100) and "Operation"
// ("Download" or "Flash").
inline constexpr char FOTA_RefershProgress_Notification[] = "FOTA_RefershProgress_Notification";

class FOTAOperation : public OBLOperation
{
public:
    FOTAOperation(QString serialNumber, int step, QVariantMap extraParams = {});
    ~FOTAOperation() override;

    QString serialNumber() const { return m_serialNumber; }
    // One FOTAManager::Step.
    int step() const { return m_step; }
    QVariantMap extraParams() const { return m_extraParams; }

    FOTAManagerDelegate* delegate() const;
    void setDelegate(FOTAManagerDelegate* delegate);

protected:
    // Worker thread: posts FOTA_RefershProgress_Notification and tells the
    // delegate.
    void reportDownloadProgress(unsigned progress);
    void reportFlashProgress(unsigned progress);
    // Worker thread: the delegate's answer, waited for; YES without a
    // delegate for the first, NO for the second.
    bool askCanGoOnWithoutOtherProcess();
    bool askCanGoOnWithError(int error);

private:
    void postProgress(unsigned progress, const QString& operation);

    const QString m_serialNumber;
    const int m_step;
    const QVariantMap m_extraParams;
    mutable std::mutex m_mutex;
    FOTAManagerDelegate* m_delegate = nullptr;
    OBLNotificationCenter::ObserverId m_clearObserver = 0;
};
