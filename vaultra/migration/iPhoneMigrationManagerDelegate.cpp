#include "iPhoneMigrationManagerDelegate.h"

iPhoneMigrationManagerDelegate::~iPhoneMigrationManagerDelegate() = default;

bool iPhoneMigrationManagerDelegate::answers(Method) const
{
    return false;
}

void iPhoneMigrationManagerDelegate::iPhoneMigrationStart(int) {}
void iPhoneMigrationManagerDelegate::iPhoneMigrationProgress(int, quint32) {}
void iPhoneMigrationManagerDelegate::iPhoneMigrationEnd(int, bool) {}
void iPhoneMigrationManagerDelegate::iPhoneMigrationError() {}
void iPhoneMigrationManagerDelegate::iPhoneMigrationFailedASyncDoing() {}
