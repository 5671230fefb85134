#include "PCSearchField.h"

#include "NSImage_Utility.h"
#include "PCControlName.h"
#include "PCSearchFieldDelegate.h"

#include <QAction>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>

PCSearchField::PCSearchField(QWidget* parent) : QLineEdit(parent)
{
    QAction* magnifier =
        addAction(QIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("search_magnifier")))), LeadingPosition);
    // The field itself decides what a press on the magnifier does.
    for (QObject* button : magnifier->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(button)) {
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            PCControlName::name(widget, "ControlName_Search");
        }
    }
    // Focus comes only from a press on the text, never from the magnifier.
    setFocusPolicy(Qt::TabFocus);
}

void PCSearchField::mousePressEvent(QMouseEvent* event)
{
    if (magnifierRect().contains(event->position().toPoint())) {
        if (m_searchDelegate)
            m_searchDelegate->search(text());
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QLineEdit::mousePressEvent(event);
}
