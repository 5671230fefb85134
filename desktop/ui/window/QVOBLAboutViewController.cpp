#include "QVOBLAboutViewController.h"

#include "OBLBundle.h"
#include "QVMainViewController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QVOBLAboutViewController::QVOBLAboutViewController()
{
    setUuid(QVMainViewController::createUUID());
}

std::unique_ptr<QWidget> QVOBLAboutViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get()); // owned by the view
    const QVariantMap info = OBLBundle::mainBundle().infoDictionary();
    layout->addWidget(new QLabel(QStringLiteral("Orbilo"), view.get()));
    layout->addWidget(new QLabel(info.value(QStringLiteral("CFBundleVersion")).toString(), view.get()));
    return view;
}
