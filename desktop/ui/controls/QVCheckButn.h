#pragma once
// One command of a page's action list: an icon at the left and the title
// beside it, both chosen by the action tag (QVCheckButnDefine). Each
// accepted click toggles the state; right after a click, and while the list
// is re-enabled with the state on, the button shows its hover look. Only a
// press on the icon or the title (with a 32-point allowance) counts.
//
// setEnabled may be called from any thread: the change is made on the main
// thread, in call order. Everything else is main-thread only.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>

#include <functional>

class QVCheckButn : public QAbstractButton
{
    Q_OBJECT
    // Whether a click reaches anyone: the action goes to its target, not
    // through a signal.
    Q_PROPERTY(bool hasAction READ hasAction)
public:
    // The action: called with the button (the receiver reads its tag).
    using Selector = std::function<void(QVCheckButn* sender)>;

    explicit QVCheckButn(QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    // Takes title and icons from the tag's definition and shows the normal
    // look (disabled look while disabled). A tag without a definition shows
    // neither title nor icon.
    void setTag(int tag, const QFont& font);
    // Sent after each accepted click, only when both are set. The target is
    // not owned: once it is gone nothing is sent.
    void setAction(Selector selector, QObject* target);
    bool hasAction() const { return m_selector && !m_target.isNull(); }

    // 0 off, 1 on (any other value is on: there is no mixed state). Shows
    // the normal look, or the disabled one while disabled.
    void setState(int state);
    int state() const { return isChecked() ? 1 : 0; }

    // Hides QWidget::setEnabled on purpose: callers on workers go through
    // here.
    void setEnabled(bool enabled);
    void setEnabled_mainThread(bool enabled);

    // Sets the text as tool tip when it is given and does not fit; any
    // earlier tool tip stays otherwise.
    void setToolTipString(const QString& text, const QFont& font);
    // Whether the text, trimmed and led by two spaces, is at least as wide
    // as the room the normal icon leaves.
    bool showToolTip(const QString& text, const QFont& font) const;

    QImage normalImage() const { return m_normalImage; }
    void setNormalImage(const QImage& image) { m_normalImage = image; }
    QImage hoverImage() const { return m_hoverImage; }
    void setHoverImage(const QImage& image) { m_hoverImage = image; }
    QImage disableImage() const { return m_disableImage; }
    void setDisableImage(const QImage& image) { m_disableImage = image; }

    // What is shown now: the title text (two leading spaces), its colour
    // and the icon.
    QString title() const { return m_title; }
    QColor titleColor() const;
    QImage currentImage() const;

    static const QColor normalColor;
    static const QColor hoverColor;
    static const QColor disableColor;

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Look { Normal, Hover, Disabled };
    void showLook(Look look);

    int m_tag = 0;
    QFont m_font;
    QString m_title;
    QImage m_normalImage;
    QImage m_hoverImage;
    QImage m_disableImage;
    Look m_look = Look::Normal;
    Selector m_selector;
    QPointer<QObject> m_target;
    bool m_tracking = false;
};
