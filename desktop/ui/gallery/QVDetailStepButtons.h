#pragma once
// The previous and next buttons of the detail pages: 40 × 60 arrows at the
// middle of the left and right edges of the page's 3 × 3 picture grid,
// hidden until the page knows there is more than one item.
class PCHoverButton;
class QGridLayout;
class QWidget;

struct QVDetailStepButtons
{
    PCHoverButton* prev = nullptr;
    PCHoverButton* next = nullptr;

    // Made as children of parent and placed in grid, whose middle cell then
    // takes the space left.
    static QVDetailStepButtons addTo(QGridLayout* grid, QWidget* parent);
};
