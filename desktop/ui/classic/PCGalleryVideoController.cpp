#include "PCGalleryVideoController.h"

#include <QWidget>

PCGalleryVideoController::PCGalleryVideoController() = default;

PCGalleryVideoController::~PCGalleryVideoController() = default;

std::unique_ptr<QWidget> PCGalleryVideoController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    return view;
}

void PCGalleryVideoController::loadContents(PCGalleryContentList contents, qsizetype index)
{
    m_contents = std::move(contents);
    m_index = index;
}
