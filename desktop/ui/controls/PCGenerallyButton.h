#pragma once
// The application's push button. With auto-resize on, every later title
// change resizes the button to fit its title.
#include <QPushButton>

class PCGenerallyButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PCGenerallyButton(QWidget* parent = nullptr);

    bool isAutoResize() const { return m_isAutoResize; }
    void setIsAutoResize(bool value) { m_isAutoResize = value; }
    void setTitle(const QString& title);
    QString title() const { return text(); }

private:
    bool m_isAutoResize = false;
};
