#pragma once
// What the widget benchmarks share: a shown window whose layout takes each
// side's view in turn, and a count of a view's paints.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace bench {

// Counts the viewport's paints; with rowsOnly, only those of a model that
// has rows. A view may go before its watch: Qt drops a filter that is gone,
// and the watch never touches the view after it.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QAbstractItemView* view, bool rowsOnly = false) : m_view(view), m_rowsOnly(rowsOnly)
    {
        view->viewport()->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint
            && (!m_rowsOnly || (m_view->model() && m_view->model()->rowCount() > 0)))
            ++paints;
        return false;
    }

private:
    QAbstractItemView* m_view;
    bool m_rowsOnly;
};

// The empty window is on screen before either side starts.
class Window
{
public:
    explicit Window(QSize size)
    {
        m_window.resize(size);
        m_layout = new QVBoxLayout(&m_window);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_window.show();
        while (!(m_window.windowHandle() && m_window.windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QVBoxLayout* layout() const { return m_layout; }

private:
    QWidget m_window;
    QVBoxLayout* m_layout;
};

} // namespace bench
