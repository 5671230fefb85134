#include "QVMusicPhoneViewController.h"

#include "QVMusicPhoneViewUILogic.h"

#include <QAbstractItemView>

QVMusicPhoneViewController::QVMusicPhoneViewController()
    : m_phoneViewUILogic(std::make_shared<QVMusicPhoneViewUILogic>())
{
}

QVMusicPhoneViewController::~QVMusicPhoneViewController() = default;
