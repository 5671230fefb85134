#pragma once
// A phone-side IO whose record operations are single client calls: each
// clears lastError, makes the call with the default time-out, turns an
// exception into failure and keeps the call's error.
#include "DeviceIO.h"
#include "DeviceIOAction.h"

#include "DCDevice.h"
#include "OBLError.h"

class PhoneCallIO : public DeviceIO, public DeviceIOAction
{
protected:
    PhoneCallIO() = default;

    // A default result without a device or when the call failed.
    template <class Result, class Call>
    Result call(Call&& phoneCall)
    {
        const std::shared_ptr<DCDevice> phone = device();
        Result result{};
        if (!phone)
            return result;
        const bool succeeded = capture([&](OBLError* error) {
            result = phoneCall(*phone, error);
            return error->domain().isEmpty();
        });
        if (!succeeded)
            result = Result{};
        return result;
    }
};
