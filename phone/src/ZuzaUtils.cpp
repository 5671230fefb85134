#include "ZuzaUtils.h"

#include "RuvLog.h"
#include "ServiceUtils.h"

#include <zuza/base/String.h>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/PageManager.h>
#include <zuza/storage/File.h>
#include <zuza/storage/FileInputStream.h>
#include <zuza/storage/FileOutputStream.h>

#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <unistd.h>

namespace com_pavex_ruv {

namespace {

void sendDemand(zuza::core::Context* context, const char* action, const zuza::base::String& className)
{
    zuza::core::Demand demand(action);
    demand.setClassName(context, className);
    context->invokeDelegate(demand);
}

// A volume that cannot keep its marker (read-only, or no marker can be
// made) would report a new identifier on every call; it gets one derived
// from its path instead, the same every time.
std::string volumeIdFromPath(const zuza::base::String& rootPath)
{
    boost::uuids::name_generator_sha1 fromPath(boost::uuids::ns::url());
    return boost::uuids::to_string(fromPath(rootPath.string()));
}

} // namespace

void ZuzaUtils::startService(zuza::core::Context* context, const zuza::base::String& className)
{
    if (context)
        sendDemand(context, ACTION_START_SERVER, className);
}

void ZuzaUtils::stopService(zuza::core::Context* context, const zuza::base::String& className)
{
    if (context && isServiceRunning(context, className))
        sendDemand(context, ACTION_STOP_SERVER, className);
}

bool ZuzaUtils::isServiceRunning(zuza::core::Context* context, const zuza::base::String& className)
{
    const zuza::core::PageManager manager(context);
    const int self = getpid();
    for (const zuza::core::RunningDelegationInfo& info : manager.getRunningDelegations(1024)) {
        if (info.pid == self && info.getDelegation().getClassName().equals(className))
            return true;
    }
    return false;
}

bool ZuzaUtils::isMountedState(const zuza::base::String& state)
{
    return state.equals("mounted") || state.equals("mounted_ro");
}

bool ZuzaUtils::isMountable(const zuza::base::String& state)
{
    return !state.equals("bad_removal") && !state.equals("removed");
}

zuza::base::String ZuzaUtils::readOrCreateVolumeId(const zuza::base::String& rootPath)
{
    const char* root = rootPath.string().c_str();
    zuza::storage::File visible(rootPath, "pmdsdcid");
    zuza::storage::File hidden(rootPath, ".pmdsdcid");
    zuza::storage::File* marker = &visible;
    if (visible.exists()) {
        RUV_LOG(3, "pmdsdcid exists on %s => use it", root);
    } else if (hidden.exists()) {
        RUV_LOG(3, ".pmdsdcid exists on %s => use it", root);
        marker = &hidden;
    } else {
        RUV_LOG(3, "neither pmdsdcid nor .pmdsdcid exists on %s.", root);
    }

    std::string volumeId;
    if (marker->exists()) {
        zuza::storage::FileInputStream in(*marker);
        for (int byte = in.read(); byte != -1; byte = in.read()) {
            if (byte != 0)
                volumeId.push_back(static_cast<char>(byte));
        }
        in.close();
    }
    if (volumeId.empty()) {
        RUV_LOG(4, "unable to read the volume-id from %s => try to generate one", root);
        const std::string markerPath = marker->getAbsolutePath().string();
        if (!marker->exists() && !marker->createNewFile()) {
            RUV_LOG(4, "unable to generate %s => fail to generate the volume-id", markerPath.c_str());
            return zuza::base::String(volumeIdFromPath(rootPath));
        }
        volumeId = ServiceUtils::generateUUID();
        bool stored = false;
        if (marker->canWrite()) {
            zuza::storage::FileOutputStream out(*marker);
            for (const char c : volumeId)
                out.write(static_cast<unsigned char>(c));
            out.close();
            // canWrite says yes to root whatever the mode bits, and to a
            // marker that is a folder; only the write itself tells.
            stored = !out.checkError();
        }
        if (!stored) {
            RUV_LOG(4, "unable to write to %s => fail to generate the volume-id", markerPath.c_str());
            volumeId = volumeIdFromPath(rootPath);
        }
    }
    RUV_LOG(3, "Read the volume-id %s from %s", volumeId.c_str(), root);
    return zuza::base::String(volumeId);
}

} // namespace com_pavex_ruv
