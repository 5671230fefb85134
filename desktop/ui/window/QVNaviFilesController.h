#pragma once
// The Files area's navigation in the left column: the phone (never
// selectable, always open) with its phone storage and SD card, and the
// document sync settings. A mass-storage phone's files belong to the
// desktop's own file manager, so it shows no phone rows. Main thread only.
#include "QVNaviViewController.h"

#include <QString>

// Keys of the Files tree's rows: each constant's text is its own name.
#define QV_NAVI_FILES_KEY(name) inline const QString name = QStringLiteral(#name);
QV_NAVI_FILES_KEY(NAVI_NODEID_FILES_PHONE)
QV_NAVI_FILES_KEY(NAVI_NODEID_FILES_PHONESTORAGE)
QV_NAVI_FILES_KEY(NAVI_NODEID_FILES_SDCARD)
QV_NAVI_FILES_KEY(NAVI_NODEID_FILES_SETTINGS)
#undef QV_NAVI_FILES_KEY

class QVNaviFilesController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviFilesController();

    void deviceAvaible(bool available) override;
    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;

    // The view path's level-1 code, as 16 bits, masked with 0x6010.
    static qint64 getMaskedLevel1KeyCode();

    void getPhoneInfo();
    void addButtons();
    void removeButtons();

    bool hasSD() const { return m_hasSD; }
    bool hasPhone() const { return m_hasPhone; }
    bool isUMS() const { return m_isUMS; }

    // The hooks, public for the tests that ask them directly.
    QVOutlineBaseNodePtr getItemForViewPath() override;
    Recovery handleViewPathError() override;
    std::optional<LevelPair> naviViewPaths2QVViewPath(const QStringList& viewPaths,
                                                      const QStringList& viewValues) override;

protected:
    void initOutlineNodes() override;
    void initOutlineView() override;

private:
    QVOutlineBaseNodePtr phoneNode() const;
    QVOutlineBaseNodePtr settingsNode() const;

    bool m_hasSD = false;
    bool m_hasPhone = false;
    bool m_isUMS = false;
};
