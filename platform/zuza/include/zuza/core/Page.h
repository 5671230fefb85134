#pragma once
// A page component: started by a demand (onInit), told of later demands while
// it lives (onNewDemand), destroyed once it has finished. Every entry point
// runs on the component thread.
#include <zuza/core/Component.h>
#include <zuza/core/Demand.h>

#include <atomic>

namespace zuza::core {

// What a page saved of itself before the platform recreated it.
class Persistence;

class Page : public Component {
public:
    Page() = default;
    ~Page() override = default;

    virtual void onInit(Persistence* /*saved*/) {}
    virtual void onNewDemand(const Demand& /*demand*/) {}

    // The demand that started the page.
    Demand getDemand() const { return demand; }
    void invokeDelegate(const Demand& delegateDemand);
    void finish() { finishing = true; }
    bool isFinishing() const { return finishing; }

private:
    friend class Platform;
    Demand demand;
    std::atomic<bool> finishing{false};
};

} // namespace zuza::core
