#pragma once
// The firmware engine's error codes and stored statuses as texts: an error
// code gives its key (for the log, and for a caller to look up), a status
// the localised text the windows and the Home page show.
#include <QString>

#include <functional>
#include <memory>

class OBLError;

class PCFOTAError
{
public:
    PCFOTAError() = delete;

    enum Code : int { NotEnoughDiskSpace = 4, LowBattery = 5 };

    // Whether the network is reachable; status 0 reads differently without.
    using Reachability = std::function<bool()>;

    // "FOTA_NO_ERROR", "FOTA_NO_DEVICE", ...; a null text for a code
    // without a key.
    static QString errorTransferFromCode(qint64 code);
    // The key of the error's code; "FOTA_NO_ERROR" without an error.
    static QString errorTransfer(const std::shared_ptr<const OBLError>& error);

    // The localised text of a status; a null text for a status that has
    // none. Status 0 asks the reachability installed below.
    static QString stateTransfer(int status);
    static QString stateTransfer(int status, const Reachability& reachable);

    // The reachability every status text asks: the routing table's unless
    // one is installed (tests); an empty one puts the routing table back.
    static void setReachability(Reachability reachability);
    static bool isNetworkReachable();

    // The localised text of the key, else the default text; an untranslated
    // key without a default reads as the empty text.
    static QString localizedText(const QString& key, const QString& defaultText = {});
};
