#pragma once
// The navigation column's search field: a press on the magnifier (the square
// at its left end) searches for the text at once without starting to edit;
// a press anywhere else edits as usual.
#include <QLineEdit>

class PCSearchFieldDelegate;

class PCSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit PCSearchField(QWidget* parent = nullptr);

    PCSearchFieldDelegate* searchDelegate() const { return m_searchDelegate; }
    void setSearchDelegate(PCSearchFieldDelegate* delegate) { m_searchDelegate = delegate; }

    // The magnifier's square, in the field's coordinates.
    QRect magnifierRect() const { return QRect(0, 0, height(), height()); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    PCSearchFieldDelegate* m_searchDelegate = nullptr;
};
