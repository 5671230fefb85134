#include "PCToolTipViewController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<QWidget> PCToolTipViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCToolTipViewController"));
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(5, 5, 5, 5);
    m_discripField = new QLabel(view.get());
    m_discripField->setObjectName(QStringLiteral("discripField"));
    m_discripField->setWordWrap(true);
    QFont font = m_discripField->font();
    font.setPointSize(13);
    m_discripField->setFont(font);
    layout->addWidget(m_discripField);
    return view;
}

QLabel* PCToolTipViewController::discripField()
{
    view();
    return m_discripField;
}
