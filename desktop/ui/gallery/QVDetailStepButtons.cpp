#include "QVDetailStepButtons.h"

#include "NSImage_Utility.h"
#include "PCHoverButton.h"

#include <QGridLayout>

namespace {

void setUpStepButton(PCHoverButton* button, const char* normal, const char* hover, const char* disable)
{
    button->setNormalImage(imageNamed_2(QString::fromLatin1(normal)));
    button->setHoverImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDownImage(imageNamed_2(QString::fromLatin1(hover)));
    button->setDisableImage(imageNamed_2(QString::fromLatin1(disable)));
    button->setImage(imageNamed_2(QString::fromLatin1(normal)));
    button->setFixedSize(40, 60);
    button->hide();
}

} // namespace

QVDetailStepButtons QVDetailStepButtons::addTo(QGridLayout* grid, QWidget* parent)
{
    QVDetailStepButtons buttons;
    buttons.prev = new PCHoverButton(parent);
    buttons.prev->setObjectName(QStringLiteral("prevBtn"));
    buttons.next = new PCHoverButton(parent);
    buttons.next->setObjectName(QStringLiteral("nextBtn"));
    grid->addWidget(buttons.prev, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(buttons.next, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    setUpStepButton(buttons.prev, "prev_normal", "prev_hover", "prev_disable");
    setUpStepButton(buttons.next, "next_normal", "next_hover", "next_disable");
    return buttons;
}
