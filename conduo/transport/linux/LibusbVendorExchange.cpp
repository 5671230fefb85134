#include "LibusbVendorExchange.h"

#include "MtpContainer.h"

#include <libusb.h>

#include <memory>

namespace LibusbVendorExchange {

namespace {

constexpr unsigned int timeoutMs = 5000;
constexpr quint16 rcOk = 0x2001;
constexpr quint16 rcOperationNotSupported = 0x2005;

struct Link
{
    libusb_device_handle* handle = nullptr;
    int interfaceNumber = -1;
    unsigned char bulkIn = 0;
    unsigned char bulkOut = 0;
    quint32 transactionId = 0;

    bool write(const QByteArray& bytes)
    {
        int written = 0;
        return libusb_bulk_transfer(handle, bulkOut,
                                    reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData())),
                                    int(bytes.size()), &written, timeoutMs) == 0
               && written == bytes.size();
    }

    // One container (read in as many transfers as its length asks).
    std::optional<MtpContainer::Parsed> read()
    {
        QByteArray bytes;
        unsigned char buffer[16384];
        while (true) {
            int got = 0;
            if (libusb_bulk_transfer(handle, bulkIn, buffer, int(sizeof buffer), &got, timeoutMs) != 0)
                return std::nullopt;
            bytes.append(reinterpret_cast<const char*>(buffer), got);
            if (bytes.size() >= 4) {
                const quint32 length = quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8
                                       | quint32(quint8(bytes[2])) << 16 | quint32(quint8(bytes[3])) << 24;
                if (quint32(bytes.size()) >= length)
                    return MtpContainer::parse(bytes);
            }
            if (got == 0)
                return std::nullopt;
        }
    }

    // A transaction without a data phase out; the data that came in, and the response.
    std::optional<MtpContainer::Parsed> transact(quint16 code, const QList<quint32>& parameters,
                                                 const QByteArray* dataOut, QByteArray* dataIn)
    {
        const quint32 tid = transactionId++;
        if (!write(MtpContainer::command(code, tid, parameters)))
            return std::nullopt;
        if (dataOut && !write(MtpContainer::data(code, tid, *dataOut)))
            return std::nullopt;
        while (true) {
            const std::optional<MtpContainer::Parsed> container = read();
            if (!container)
                return std::nullopt;
            if (container->type == MtpContainer::Data) {
                if (dataIn)
                    dataIn->append(container->payload);
                continue;
            }
            if (container->type == MtpContainer::Response)
                return container;
        }
    }
};

bool findInterface(libusb_device* device, Link* link)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface_descriptor& setting = config->interface[i].altsetting[0];
        unsigned char in = 0;
        unsigned char out = 0;
        bool interrupt = false;
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            const int kind = endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
            if (kind == LIBUSB_TRANSFER_TYPE_BULK && (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN))
                in = endpoint.bEndpointAddress;
            else if (kind == LIBUSB_TRANSFER_TYPE_BULK)
                out = endpoint.bEndpointAddress;
            else if (kind == LIBUSB_TRANSFER_TYPE_INTERRUPT)
                interrupt = true;
        }
        // The still-image interface, or a vendor one shaped like it.
        if (in && out && interrupt
            && (setting.bInterfaceClass == LIBUSB_CLASS_PTP || setting.bInterfaceClass == LIBUSB_CLASS_VENDOR_SPEC)) {
            link->interfaceNumber = setting.bInterfaceNumber;
            link->bulkIn = in;
            link->bulkOut = out;
            found = true;
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

} // namespace

Result run(quint32 bus, quint8 devnum, quint16 code, quint32 p1, const QByteArray& dataPhase)
{
    Result result;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) {
        result.error = QStringLiteral("libusb could not start");
        return result;
    }
    const std::unique_ptr<libusb_context, void (*)(libusb_context*)> contextGuard(context, libusb_exit);
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    libusb_device* target = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == devnum)
            target = list[i];
    }
    Link link;
    if (!target || !findInterface(target, &link) || libusb_open(target, &link.handle) != 0) {
        libusb_free_device_list(list, 1);
        result.error = QStringLiteral("the phone's MTP interface could not be opened");
        return result;
    }
    libusb_free_device_list(list, 1);
    libusb_set_auto_detach_kernel_driver(link.handle, 1);
    if (libusb_claim_interface(link.handle, link.interfaceNumber) != 0) {
        libusb_close(link.handle);
        result.error = QStringLiteral("the phone's MTP interface could not be claimed");
        return result;
    }
    QByteArray info;
    const auto infoResponse = link.transact(MtpContainer::opGetDeviceInfo, {}, nullptr, &info);
    const auto operations = MtpContainer::operationsSupported(info);
    if (!infoResponse || !operations) {
        result.error = QStringLiteral("GetDeviceInfo failed");
    } else if (!operations->contains(code)) {
        result.response = rcOperationNotSupported;
    } else {
        link.transactionId = 0;
        link.transact(MtpContainer::opOpenSession, {1}, nullptr, nullptr);
        link.transactionId = 1;
        const auto response = link.transact(code, {p1}, &dataPhase, nullptr);
        result.sent = true;
        result.response = response ? response->code : 0;
        link.transact(MtpContainer::opCloseSession, {}, nullptr, nullptr);
        if (result.response != rcOk && !response)
            result.error = QStringLiteral("the vendor command got no response");
    }
    libusb_release_interface(link.handle, link.interfaceNumber);
    libusb_close(link.handle);
    return result;
}

} // namespace LibusbVendorExchange
