#pragma once
// A standard check box with a title that wraps onto as many 20-point lines
// as it needs. The control keeps its top edge and grows or shrinks at the
// bottom; a press anywhere on it toggles the box.
#include <QPointer>
#include <QWidget>

#include <functional>

class PCStdCheckBox;
class QLabel;

class PCCheckBox_LineBreak : public QWidget
{
    Q_OBJECT
public:
    explicit PCCheckBox_LineBreak(QWidget* parent = nullptr);

    PCStdCheckBox* ckb() const { return m_ckb; }
    QLabel* ckbTitle() const { return m_ckbTitle; }
    qreal fontSize() const { return m_fontSize; }

    using QWidget::setFont;
    // An empty name is the application font; a size of 0 or less keeps the
    // current one.
    void setFont(const QString& name, qreal size);
    void setTitle(const QString& title);
    void setState(int state);
    bool checked() const;
    // Run after every toggle while the target lives; the target is not owned.
    void setAction(QObject* target, std::function<void()> action);

    void updateControl();

    // A layout asks what the control's own resizing gives: the box and the
    // title on one line, and for a given width as many lines as wrap there.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ckbClick();
    qreal titleWidth() const;

    PCStdCheckBox* m_ckb = nullptr;
    QLabel* m_ckbTitle = nullptr;
    qreal m_fontSize = 16;
    QPointer<QObject> m_target;
    std::function<void()> m_action;
};
