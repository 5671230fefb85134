#pragma once
// One content category of the phone in the phone detail panel: its colour,
// name, last-sync text, sync switch and settings button. The item holds its
// PCDeviceMediaData; the panel answers through PCDeviceMediaItemDelegate.
#include <QPointer>
#include <QWidget>

#include <memory>

class PCCheckBox_LineBreak;
class PCDeviceMediaData;
class PCHoverButton;
class QLabel;

class PCDeviceMediaItemDelegate
{
public:
    virtual ~PCDeviceMediaItemDelegate() = default;
    // Open that category's settings.
    virtual void deviceMediaDetail(const std::shared_ptr<PCDeviceMediaData>& media) = 0;
    // Whether the category may be switched on.
    virtual bool deviceMediaCanSync(const std::shared_ptr<PCDeviceMediaData>& media) = 0;
    // The category's sync switch changed.
    virtual void deviceMediaSyncOption(const std::shared_ptr<PCDeviceMediaData>& media) = 0;
};

class PCDeviceMediaItem : public QWidget
{
    Q_OBJECT
public:
    explicit PCDeviceMediaItem(QWidget* parent = nullptr);
    ~PCDeviceMediaItem() override;

    std::shared_ptr<PCDeviceMediaData> representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<PCDeviceMediaData> media);
    // Not owned; the panel outlives its items.
    PCDeviceMediaItemDelegate* mediaItemDelegate() const { return m_mediaItemDelegate; }
    void setMediaItemDelegate(PCDeviceMediaItemDelegate* delegate) { m_mediaItemDelegate = delegate; }

    QWidget* colorView() const { return m_colorView; }
    QLabel* mediaTypeField() const { return m_mediaTypeField; }
    QLabel* mediaSyncDateField() const { return m_mediaSyncDateField; }
    PCHoverButton* mediaSettingButn() const { return m_mediaSettingButn; }
    PCCheckBox_LineBreak* mediaSyncChck() const { return m_mediaSyncChck; }

    // The data has no change signals: whoever changes syncON or syncEnabled
    // of the represented object tells the item.
    void syncOptionChanged();
    void syncEnabledChanged();

    // Never shows a selection; selecting opens the category's settings.
    void setSelected(bool selected);
    void mediaSyncSetting();
    void enableMediaSync();
    // A new item with the same delegate, and no represented object.
    std::unique_ptr<PCDeviceMediaItem> copy() const;

    static QColor colorOfType(int storageType);
    static QString keyOfType(int storageType);

private:
    void loadView();

    std::shared_ptr<PCDeviceMediaData> m_representedObject;
    PCDeviceMediaItemDelegate* m_mediaItemDelegate = nullptr;
    QWidget* m_colorView = nullptr;
    QLabel* m_mediaTypeField = nullptr;
    QLabel* m_mediaSyncDateField = nullptr;
    PCHoverButton* m_mediaSettingButn = nullptr;
    PCCheckBox_LineBreak* m_mediaSyncChck = nullptr;
};
