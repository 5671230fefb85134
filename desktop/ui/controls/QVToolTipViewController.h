#pragma once
// The content of a closable tool tip: white text on the highlight colour
// with a close button; its height follows its text. The first-run tips show
// it inside a pop-up window sized from the view, so owners set the text
// (which sets the height) before showing it.
#include "OBLViewController.h"

#include <QPointer>

class QLabel;
class QToolButton;
class QVToolTipViewController;

class QVQVToolTipViewControllerDelegate
{
public:
    virtual ~QVQVToolTipViewControllerDelegate() = default;
    // The user closed the tip.
    virtual void closeVC(QVToolTipViewController* controller) = 0;
};

class QVToolTipViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVToolTipViewController();

    // Not owned: the owner clears it before it goes.
    QVQVToolTipViewControllerDelegate* toolTipDelegate() const { return m_toolTipDelegate; }
    void setToolTipDelegate(QVQVToolTipViewControllerDelegate* delegate) { m_toolTipDelegate = delegate; }

    // Main thread: the outlets (made with the view).
    QLabel* textField();
    QToolButton* closeButn();

    // Any thread: a null text does nothing; off the main thread the text is
    // set later, on the main thread, and the call returns at once.
    void loadContentViews(const QString& text);
    void loadContentViewsMainThread(const QString& text);
    // The view's height for the text: the text's height in the field's
    // width, plus 22; the width stays.
    void adjustViewHeight(const QString& text);
    // The close button's action: logs, then tells the delegate.
    void closeAction();

    static const QColor backgroundColor;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QVQVToolTipViewControllerDelegate* m_toolTipDelegate = nullptr;
    QPointer<QLabel> m_textField;
    QPointer<QToolButton> m_closeButn;
};
