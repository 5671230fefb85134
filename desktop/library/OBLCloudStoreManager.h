#pragma once
// The cloud-storage clients whose local sync folders the library can take
// in: whether a client is installed (a desktop file of its id) and where its
// folder lies (its settings under the user's library folder, else the
// default folder in the home folder).
#include <QString>

#include <memory>
#include <mutex>

class OBLCloudStoreManager
{
public:
    enum CloudStoreType : int { Dropbox = 1, GoogleDrive = 2, OneDrive = 3 };

    static std::shared_ptr<OBLCloudStoreManager> sharedOBLCloudStoreManager();

    // NO for any other type.
    bool queryCloudStoreValidityByType(int type);
    // Always a path for types 1 to 3, even one that does not exist; null for
    // any other type.
    QString queryCloudStoreFolder(int type);
    bool findApplication(const QString& bundleIdentifier);
    void close();

    // Where the clients keep their settings: the user's library folder.
    static QString libraryFolder();

private:
    QString preferenceFolder(const QString& preferenceFile, const QString& folderName);
    QString oneDriveFolder();

    std::recursive_mutex m_lock;
};
