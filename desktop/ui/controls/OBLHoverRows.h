#pragma once
// Which row of a table or outline the mouse rests on, and what each move
// or exit owes the page: a selected row is never the hover row, and every
// move gives up the old hover row before taking the new one (also within
// one row).
#include <QList>

#include <functional>

class OBLHoverRows
{
public:
    struct Step
    {
        int exited = -1; // the row the page hears it left (-1: none)
        int moved = -1; // the row the page hears the mouse is over
        QList<int> redisplay;
    };
    using IsSelected = std::function<bool(int row)>;

    int hoverRowIndex() const { return m_hoverRowIndex; }
    void setHoverRowIndex(int row) { m_hoverRowIndex = row; }

    // The mouse is over the row (-1: over no row).
    Step mouseMoved(int rowUnder, const IsSelected& isSelected)
    {
        Step step = giveUp(isSelected);
        m_hoverRowIndex = rowUnder;
        if (rowUnder < 0)
            return step;
        if (isSelected(rowUnder)) {
            m_hoverRowIndex = -1;
            return step;
        }
        step.moved = rowUnder;
        step.redisplay.append(rowUnder);
        return step;
    }

    Step mouseExited(const IsSelected& isSelected)
    {
        Step step = giveUp(isSelected);
        m_hoverRowIndex = -1;
        return step;
    }

private:
    Step giveUp(const IsSelected& isSelected) const
    {
        Step step;
        if (m_hoverRowIndex < 0)
            return step;
        if (!isSelected(m_hoverRowIndex))
            step.exited = m_hoverRowIndex;
        step.redisplay.append(m_hoverRowIndex);
        return step;
    }

    int m_hoverRowIndex = -1;
};
