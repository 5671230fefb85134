#include "QVMediaViewController.h"

#include "QVCollectionViewController.h"

QVMediaViewController::QVMediaViewController() = default;

QVMediaViewController::~QVMediaViewController()
{
    if (m_cvVC && m_cvVC->isViewLoaded())
        m_cvVC->releaseViewFromParent();
}
