#pragma once
// Told by the phone-settings page when its OK has stored the phone's name,
// sync mode and storage choice.
class QObject;

class PCNewDeviceViewControllerDelegate
{
public:
    virtual ~PCNewDeviceViewControllerDelegate() = default;
    virtual void deviceSettingFinished(QObject* sender) { (void)sender; }
};
