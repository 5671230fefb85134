#pragma once
// The page component that start and stop intents open: it turns them into
// demands for the background component and finishes at once.
#include <zuza/core/Page.h>

class Tervane : public zuza::core::Page {
public:
    void onInit(zuza::core::Persistence* saved) override;
    void onNewDemand(const zuza::core::Demand& demand) override;

private:
    void handleIntent(const zuza::core::Demand& demand);
    void startServer();
    void stopServer();
};
