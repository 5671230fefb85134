#pragma once
// The gallery page's settings mode: the gallery library's watched and cloud
// folders, the connected phone's photo import choices (user defaults per
// phone, which the phone's full sync reads) and the space level.
#include "PCLibrarySettingsViewController.h"
#include "PCTextColours.h"

#include <QSlider>

#include <array>

class PCGallerySettingsViewController : public PCLibrarySettingsViewController
{
    Q_OBJECT
public:
    PCGallerySettingsViewController();
    ~PCGallerySettingsViewController() override;

    // Re-reads the connected phone for the photo import boxes.
    virtual void updateSyncState();
    void importAllPhotos();
    void importPhotos();
    void delectImportPhotos();
    void iPhotoAction();
    void levelIndicator();
    void uptateFieldTextColor(int step);

    // The per-phone key; empty for a UUID with anything but letters, digits
    // and '-', which would otherwise reach into other keys.
    static QString phoneKey(const QString& deviceUUID, const char* suffix);
    // The highlight of the chosen space step.
    static QColor highlightColor() { return PCTextColours::blue(); }

    QLabel* syncTitleFiled() const { return m_syncTitleFiled; }
    PCStdCheckBox* importAllPhotosButn() const { return m_importAllPhotosButn; }
    PCStdCheckBox* importPhotosButn() const { return m_importPhotosButn; }
    PCStdCheckBox* delectImportPhotosButn() const { return m_delectImportPhotosButn; }
    PCStdCheckBox* iPhotoButn() const { return m_iPhotoButn; }
    QLabel* galleryStorageTitleField() const { return m_galleryStorageTitleField; }
    QSlider* levelIndicatorControl() const { return m_levelIndicator; }
    // field2M … field14M.
    QLabel* stepField(int step) const;

protected:
    std::unique_ptr<QWidget> loadView() override;
    QWidget* importBox() const override;
    void refreshPhoneSection() override { updateSyncState(); }
    QStringList foldersAllowedToGo(const QStringList& folders) override;
    void greySyncButton() override { updateSyncState(); }
    void updateSyncButn() override;
    void showSyncView() override { updateSyncState(); }

private:
    void setPhoneBoxesEnabled(bool enabled);
    static bool hasIPhotoLibrary();

    QPointer<QLabel> m_syncTitleFiled;
    QPointer<PCStdCheckBox> m_importAllPhotosButn;
    QPointer<PCStdCheckBox> m_importPhotosButn;
    QPointer<PCStdCheckBox> m_delectImportPhotosButn;
    QPointer<PCStdCheckBox> m_iPhotoButn;
    QPointer<QLabel> m_galleryStorageTitleField;
    QPointer<QSlider> m_levelIndicator;
    std::array<QPointer<QLabel>, 7> m_stepFields;
};
