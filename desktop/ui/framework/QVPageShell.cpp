#include "QVPageShell.h"

namespace {
QVPageShell* registeredShell = nullptr;
}

QVPageShell* QVPageShell::shared()
{
    return registeredShell;
}

void QVPageShell::setShared(QVPageShell* shell)
{
    registeredShell = shell;
}
