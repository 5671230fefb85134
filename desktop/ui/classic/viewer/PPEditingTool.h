#pragma once
// A tool of the photo view: the view passes it the mouse (points in view
// coordinates, y down; relative is the pointer's motion), asks it for the
// cursor and lets it draw an overlay over the image.
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class PPImageView;

class PPEditingTool
{
public:
    explicit PPEditingTool(PPImageView* view);
    virtual ~PPEditingTool();
    PPEditingTool(const PPEditingTool&) = delete;
    PPEditingTool& operator=(const PPEditingTool&) = delete;

    // A new tool of the class for the view.
    template<class Tool>
    static std::shared_ptr<Tool> toolForView(PPImageView* view)
    {
        return std::make_shared<Tool>(view);
    }

    virtual void begin() {}
    virtual void end() {}
    virtual void mouseDownAt(QPointF point);
    virtual void mouseUpAt(QPointF point);
    virtual void mouseDoubleClickedAt(QPointF point);
    virtual void mouseMovedTo(QPointF, QPointF) {}
    virtual void mouseDraggedTo(QPointF, QPointF) {}
    // None leaves the cursor as it is.
    virtual std::optional<Qt::CursorShape> cursor() const { return std::nullopt; }
    // Inside the view's drawing, its context current.
    virtual void draw() {}

    PPImageView* view() const { return m_view; }
    bool isClicking() const { return m_clicking; }

protected:
    void setClicking(bool clicking) { m_clicking = clicking; }

private:
    // Not owned: the view owns its tool, and a page may keep a tool longer
    // than the view.
    QPointer<PPImageView> m_view;
    bool m_clicking = false;
};
