#include "OBLPresentationOptions.h"

#include "OBLSingleton.h"

std::shared_ptr<OBLPresentationOptions> OBLPresentationOptions::shared()
{
    return OBLSingleton<OBLPresentationOptions>::instance();
}
