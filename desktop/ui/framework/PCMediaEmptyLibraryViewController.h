#pragma once
// The empty view of a whole library: the library's picture above the texts.
#include "PCMediaEmptyViewController.h"

class QLabel;

class PCMediaEmptyLibraryViewController : public PCMediaEmptyViewController
{
    Q_OBJECT
public:
    QLabel* imageView() const { return m_imageView; }
    void imageViewHidden(bool hidden);

protected:
    void addContent(QWidget* page) override;

private:
    QLabel* m_imageView = nullptr;
    bool m_imageHidden = false;
};
