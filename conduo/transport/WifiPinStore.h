#pragma once
// The certificates of the Wi-Fi phones met so far, one per phone (its UDN),
// trusted on first use: the first contact stores what the phone presents,
// and from then on that certificate alone is trusted for the phone. Files
// under AppDataLocation/wifi-pins/, named by a digest of the UDN so that no
// text from the network reaches a path.
#include <QByteArray>
#include <QString>

#include <mutex>

class WifiPinStore
{
public:
    // The default folder: AppDataLocation/wifi-pins.
    WifiPinStore();
    explicit WifiPinStore(const QString& folder);

    QString folder() const { return m_folder; }
    // The stored certificate (PEM); null when the phone was never met or the
    // UDN is empty.
    QByteArray pinFor(const QString& udn) const;
    // Stores the certificate under a temporary name and renames it into
    // place; false when it cannot be written or the UDN is empty.
    bool storePin(const QString& udn, const QByteArray& pem);

private:
    QString pathFor(const QString& udn) const;

    const QString m_folder;
    mutable std::mutex m_lock;
};
