#include "PCMTPFileManager.h"

#include "OBLSingleton.h"

std::shared_ptr<PCMTPFileManager> PCMTPFileManager::sharedPCMTPFileManager()
{
    return OBLSingleton<PCMTPFileManager>::instance();
}
