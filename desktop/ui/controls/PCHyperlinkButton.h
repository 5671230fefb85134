#pragma once
// A button drawn by a hyperlink cell: an underlined title that clicks like
// any button.
#include "PCHyperlinkButtonCell.h"
#include "PCTrackingButton.h"

class PCHyperlinkButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCHyperlinkButton(QWidget* parent = nullptr);

    PCHyperlinkButtonCell& cell() { return m_cell; }
    const PCHyperlinkButtonCell& cell() const { return m_cell; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PCHyperlinkButtonCell m_cell;
};
