// The probe's bundle: PROBE_CLASS names its principal class.
#include "ProbePlugin.h"

#include "IQXDeivceIO.h"
#include "QXBundle.h"
#include "MemoryStoreIO.h"

namespace {

// The phone side: the phone's contact rows, read through Phonio.
class PhoneRowsIO : public IQXIO
{
public:
    explicit PhoneRowsIO(IQXDeivceIO* phone) { m_DC = phone; }

    std::unique_ptr<QXBackList> f_GetEditList() override
    {
        if (!m_DC || !m_DC->getList().has_value())
            return nullptr;
        return std::make_unique<QXBackList>(0);
    }
    bool f_IsOK() override { return m_DC != nullptr; }
    QString f_GetID() override { return QStringLiteral("probe-phone"); }
};

class Probe : public ProbePlugin
{
public:
    using ProbePlugin::ProbePlugin;

    std::unique_ptr<IQXIO> f_CreatePCIO() override
    {
        ++runs;
        return std::make_unique<MemoryStoreIO>(&m_store, MemoryStoreIO::Side::PC);
    }
    std::unique_ptr<IQXIO> f_CreatePHIO() override { return std::make_unique<PhoneRowsIO>(m_DCManager); }
    QString f_GetPlugID() override { return QStringLiteral("Probe" PROBE_CLASS); }

private:
    MemoryStore m_store;
};

class Principal : public IQXLoadPlugin
{
public:
    std::any create() override
    {
        static Probe* plugin = new Probe(QXBundlePlugInsFolder());
        return static_cast<IQXSyncPlugin*>(plugin);
    }
};

} // namespace

QX_EXPORT_PRINCIPAL_CLASS(Principal, PROBE_CLASS)
