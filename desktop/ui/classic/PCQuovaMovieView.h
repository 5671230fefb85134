#pragma once
// The movie view of the older tree's highlight players: black around the
// picture, the pointer's entries, exits and presses told to a delegate. It
// never takes keyboard focus, swallows the wheel and offers no context
// menu, so that the page's keys and menus stay the page's. Main thread.
#include "PCQTMovieView.h"

class PCQuovaMovieView;
class QMouseEvent;

// Every call is optional: a call is made only when answers() takes it
// (none by default).
class PCQuovaMovieViewDelegate
{
public:
    enum class Method { movieViewControllerBar, movieViewMouseOut, movieViewClick, movieViewRightClick };

    virtual ~PCQuovaMovieViewDelegate() = default;
    virtual bool answers(Method method) const
    {
        Q_UNUSED(method)
        return false;
    }
    // The pointer came over the view.
    virtual void movieViewControllerBar(PCQuovaMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewMouseOut(PCQuovaMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewClick(PCQuovaMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewRightClick(PCQuovaMovieView* view, QMouseEvent* event)
    {
        Q_UNUSED(view)
        Q_UNUSED(event)
    }
};

class PCQuovaMovieView : public PCQTMovieView
{
    Q_OBJECT
public:
    explicit PCQuovaMovieView(QWidget* parent = nullptr);

    // Not owned.
    PCQuovaMovieViewDelegate* quovaMovieViewDelegate() const { return m_quovaMovieViewDelegate; }
    void setQuovaMovieViewDelegate(PCQuovaMovieViewDelegate* delegate) { m_quovaMovieViewDelegate = delegate; }
    bool isPlayFinished() const { return m_isPlayFinished; }
    void setIsPlayFinished(bool finished) { m_isPlayFinished = finished; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool takes(PCQuovaMovieViewDelegate::Method method) const;

    PCQuovaMovieViewDelegate* m_quovaMovieViewDelegate = nullptr;
    bool m_isPlayFinished = false;
};
