#pragma once
// A button drawn as a link: its title in a font and colour of its own.
#include <QPushButton>

class PCLinkButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PCLinkButton(QWidget* parent = nullptr);

    // An invalid colour keeps the palette's.
    void setTitle(const QString& title, const QFont& font, const QColor& titleColor);
};
