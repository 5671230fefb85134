#pragma once
// The row of one sync category (music, gallery, contacts, ...) with its
// on/off box and its settings button. The category item is a plain value
// holder, so whoever changes its syncON or syncEnabled tells the row
// (syncONChanged, syncEnabledChanged), as an observer would be told.
#include "PCDeviceMediaData.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class PCMoreMediaItem;

class PCMoreMediaItemDelegate
{
public:
    virtual ~PCMoreMediaItemDelegate() = default;
    virtual void moreMediaDetail(PCMoreMediaItem& item) = 0;
    virtual void moreMediaSyncOption(PCMoreMediaItem& item) = 0;
    virtual bool moreMediaCanSync(PCMoreMediaItem& item) = 0;
    // Why the category cannot be synchronised at all (bookmarks without a
    // browser on this computer); empty when it can. The row then shows the
    // reason and cannot be ticked. Asked when the row is made, and when a
    // sync gives the rows back.
    virtual QString moreMediaUnusableReason(PCMoreMediaItem& item)
    {
        (void)item;
        return {};
    }
};

class PCMoreMediaItem : public QWidget
{
    Q_OBJECT
public:
    PCMoreMediaItem(PCDeviceMediaDataPtr item, PCMoreMediaItemDelegate* delegate, QWidget* parent = nullptr);

    const PCDeviceMediaDataPtr& representedObject() const { return m_item; }
    QLabel* mediaTypeField() const { return m_mediaTypeField; }
    QLabel* mediaSyncDateField() const { return m_mediaSyncDateField; }
    QPushButton* mediaSettingButn() const { return m_mediaSettingButn; }
    QCheckBox* mediaSyncChck() const { return m_mediaSyncChck; }
    // The delegate's reason the category cannot sync; empty when it can.
    const QString& unusableReason() const { return m_unusableReason; }

    // The category name of a storage type (1 to 6); empty for others.
    static QString categoryName(int storageType);

    // The row never shows itself selected: selecting opens the details.
    void setSelected(bool selected);
    void mediaSyncSetting();
    void enableMediaSync();

    void syncONChanged();
    void syncEnabledChanged();

private:
    PCDeviceMediaDataPtr m_item;
    PCMoreMediaItemDelegate* m_delegate;
    QLabel* m_mediaTypeField;
    QLabel* m_mediaSyncDateField;
    QPushButton* m_mediaSettingButn;
    QCheckBox* m_mediaSyncChck;
    QString m_unusableReason;
    bool m_isloadView = false;
    bool m_isCheck = false;
};
