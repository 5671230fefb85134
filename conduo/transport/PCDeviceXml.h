#pragma once
// The device catalogue: "device.xml" among Conduo's resources, the products
// the framework serves (USB ids, the modes each shows up in, per-model
// flags). It is stored enciphered (AES-256-ECB, space-filled, under the pass
// phrase of Basilo's key-list setting); a catalogue delivered in plain text
// is enciphered in place on its first read, where the file and its folder
// may be written (a temporary file renamed over it). In an installation
// (OBLLayout) the bundle's catalogue and its backup copy belong to the
// package that put them there: they are read as delivered, never rewritten.
//
// A catalogue the application updater delivered lives in the user's overlay
// of the resources (overlayCatalogPath()) and is read before the installed
// one, which is never written by an update.
//
// The catalogue is never deleted: one that cannot be read or parsed stays as
// it is, and the backup copy ("backup/device.xml" among the resources) is
// read instead; without a usable one the answer is empty.
//
// The dictionary: "Version" (text), "HideUMSVolumes" ("1"/"0"), the FOTA
// item at key "0" ({"mid", "cid"}) when there is one, and each product
// entry at the decimal text of its product id (keyForProductID()).
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class PCDeviceXml
{
public:
    static std::shared_ptr<PCDeviceXml> sharedPCDeviceXml();

    // Read at most once per instance: the kept dictionary afterwards. Empty
    // (null) when no catalogue could be read.
    QVariantMap initDeviceXml();
    // Forgets the kept dictionary, so the next initDeviceXml reads the files
    // again (after an update replaced the overlay).
    void reload();
    // Encipher the monitor helper's copy and the backup copy in place when
    // they are plain.
    void encryptOBLMonitorDevicexml();
    void encryptBackupDevicexml();

    // Where the files are.
    static QString resourcePath();
    static QString catalogPath();
    // "<data folder>/com.Pavex.Conduo/Resources/device.xml".
    static QString overlayCatalogPath();
    static QString backupPath();
    static QString monitorCopyPath();
    // The cache copy's path ("device.xml" in the cache folder
    // "com.Pavex.Conduo", made when missing).
    static QString localPathOfDeviceFile();

    static QString keyForProductID(quint64 productID) { return QString::number(productID); }
    // The pass phrase: Basilo's key list.
    static QString passphrase();

    // The catalogue of these bytes (plain or enciphered); empty on a parse
    // error, with the reason.
    static std::optional<QVariantMap> parse(const QByteArray& bytes, QString* error = nullptr);
    static bool isPlain(const QByteArray& bytes);

private:
    std::mutex m_lock;
    std::optional<QVariantMap> m_dicXml;
};
