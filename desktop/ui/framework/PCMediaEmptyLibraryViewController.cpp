#include "PCMediaEmptyLibraryViewController.h"

#include <QLabel>
#include <QLayout>

void PCMediaEmptyLibraryViewController::addContent(QWidget* page)
{
    m_imageView = new QLabel(page);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setHidden(m_imageHidden);
    page->layout()->addWidget(m_imageView);
}

void PCMediaEmptyLibraryViewController::imageViewHidden(bool hidden)
{
    m_imageHidden = hidden;
    if (m_imageView)
        m_imageView->setHidden(hidden);
}
