#include "PCFOTAError.h"

#include "Basilo.h"
#include "OBLError.h"
#include "OBLLocalization.h"

#include <mutex>

namespace {

struct FacadeStateText
{
    int status;
    const char* key;
    const char* defaultText;
};

// Status 0 is not here: its key follows the network.
constexpr FacadeStateText facadeStateTexts[] = {
    {1, "Up_to_date", "Up to date"},
    {3, "FOTA_Downloading", ""},
    // Download complete shows as downloading: the flash that follows has
    // not begun.
    {4, "FOTA_Downloading", ""},
    {5, "Download_failed_Body", ""},
    {20, "Upgrade_available", "Upgrade available"},
    {21, "Ready_to_upgrade", "Ready to upgrade"},
    {22, "Device_Upgrading", "Upgrading..."},
    {23, "Upgrade_completed_Body", ""},
    {24, "Upgrade_failed_Body", ""},
    {30, "Repair_available", "Repair available"},
    {31, "Ready_to_repair", "Ready to repair"},
    {32, "Device_Repairing", "Repairing..."},
    {33, "Repair_completed_Body", ""},
    {34, "Repair_failed_Body", ""},
};

std::mutex g_fotaReachabilityMutex;
PCFOTAError::Reachability g_fotaReachability;

} // namespace

QString PCFOTAError::errorTransferFromCode(qint64 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("FOTA_NO_ERROR");
    case 1:
    case 6:
        return QStringLiteral("FOTA_NO_DEVICE");
    case 2:
        return QStringLiteral("FOTA_NO_UPDATE");
    case 3:
        return QStringLiteral("FOTA_NO_FILE");
    case 4:
        return QStringLiteral("FOTA_NO_ENOUGH_STORAGE");
    case 5:
        return QStringLiteral("FOTA_NO_ENOUGH_BATTARY");
    case 7:
        return QStringLiteral("FOTA_ERROR_ROM");
    case 8:
        return QStringLiteral("FOTA_ERROR_NETWORK");
    default:
        return {};
    }
}

QString PCFOTAError::errorTransfer(const std::shared_ptr<const OBLError>& error)
{
    return errorTransferFromCode(error ? error->code() : 0);
}

QString PCFOTAError::stateTransfer(int status)
{
    return stateTransfer(status, [] { return isNetworkReachable(); });
}

QString PCFOTAError::stateTransfer(int status, const Reachability& reachable)
{
    if (status == 0) {
        const bool online = reachable && reachable();
        return localizedText(online ? QStringLiteral("No_ROM_available") : QStringLiteral("Network_unavailable_Body"));
    }
    for (const FacadeStateText& entry : facadeStateTexts) {
        if (entry.status == status)
            return localizedText(QString::fromLatin1(entry.key), QString::fromLatin1(entry.defaultText));
    }
    return {};
}

void PCFOTAError::setReachability(Reachability reachability)
{
    const std::scoped_lock lock(g_fotaReachabilityMutex);
    g_fotaReachability = std::move(reachability);
}

bool PCFOTAError::isNetworkReachable()
{
    Reachability reachability;
    {
        const std::scoped_lock lock(g_fotaReachabilityMutex);
        reachability = g_fotaReachability;
    }
    return reachability ? reachability() : Basilo::checkConnectiavity();
}

QString PCFOTAError::localizedText(const QString& key, const QString& defaultText)
{
    if (!defaultText.isEmpty())
        return OBLLocalization::localizedString(key, {}, defaultText);
    // The lookup answers an untranslated key without a default with the key
    // itself; these texts are shown, so that reads as nothing instead. A
    // default no table holds tells the two apart.
    const QString untranslated(QChar(0xFFFF));
    const QString text = OBLLocalization::localizedString(key, {}, untranslated);
    return text == untranslated ? QStringLiteral("") : text;
}
