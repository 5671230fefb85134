#pragma once
// An image view of an empty page: files dropped on it go to the list of the
// page in the centre column. After a drop that a collection view took, the
// next image it is given is ignored, so the dropped content never replaces
// the picture it shows.
#include "QVImageView.h"

class DropImageView : public QVImageView
{
    Q_OBJECT
public:
    explicit DropImageView(QWidget* parent = nullptr);

    bool isDropped() const { return m_isDropped; }
    // Ignored (clearing the mark) right after a drop through a collection view.
    void setImage(const QPixmap& image) override;

protected:
    void droppedThroughCollectionView() override;

private:
    bool m_isDropped = false;
};
