#pragma once
// The connected phone's own settings: its name, the storage the application
// works on, and whether a full synchronisation starts when it connects.
// Each activation rebuilds the controls from the phone; the check box sets
// the phone's sync mode at once, the name and the storage are set by Save,
// and only Save writes to the phone's sync database.
#include "PCComboButton.h"
#include "PCMediaViewController.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCStorageChoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRect>

class PCDeviceSettingsViewControllerDelegate
{
public:
    virtual ~PCDeviceSettingsViewControllerDelegate() = default;
    // sender: the page whose Save finished.
    virtual void deviceSettingFinished(QObject* sender) = 0;
};

class PCDeviceSettingsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDeviceSettingsViewController";
    // Where Save stands in the page.
    static constexpr QRect saveFrame{470, 130, 80, 28};

    PCDeviceSettingsViewController();
    ~PCDeviceSettingsViewController() override;

    // Fills the controls from the phone; the page base's activation does
    // not run.
    void activate() override;
    void updateBackState(int state) override;

    // The controls' actions.
    void ok();
    void sync();
    void storage();

    // Not owned.
    PCDeviceSettingsViewControllerDelegate* deviceSettingDelegate() const { return m_deviceSettingDelegate; }
    void setDeviceSettingDelegate(PCDeviceSettingsViewControllerDelegate* delegate)
    {
        m_deviceSettingDelegate = delegate;
    }

    // Connections of the interface file.
    QLabel* nameField() const { return m_nameField; }
    QLabel* storageField() const { return m_storageField; }
    QLabel* image() const { return m_image; }
    QLineEdit* nameInputField() const { return m_nameInputField; }
    PCComboButton* storageCombo() const { return m_storageCombo; }
    PCStdCheckBox* syncChck() const { return m_syncChck; }
    PCStdButton* okButn() const { return m_okButn; }
    const PCStorageChoice& storageChoice() const { return m_storageChoice; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCDeviceSettingsViewControllerDelegate* m_deviceSettingDelegate = nullptr;
    QPointer<QLabel> m_nameField;
    QPointer<QLabel> m_storageField;
    QPointer<QLabel> m_image;
    QPointer<QLineEdit> m_nameInputField;
    QPointer<PCComboButton> m_storageCombo;
    QPointer<PCStdCheckBox> m_syncChck;
    QPointer<PCStdButton> m_okButn;
    PCStorageChoice m_storageChoice;
};
