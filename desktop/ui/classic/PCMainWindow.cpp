#include "PCMainWindow.h"

#include "Basilo.h"

bool PCMainWindow::hasConnectivity()
{
    return Basilo::checkConnectiavity();
}
