#include "PCSettingsFields.h"

#include <QLabel>
#include <QPalette>

namespace PCSettingsFields {

QLabel* blackField(const QString& text, QWidget* parent, const char* name)
{
    auto* field = new QLabel(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    QPalette colours = field->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(colours);
    return field;
}

} // namespace PCSettingsFields
