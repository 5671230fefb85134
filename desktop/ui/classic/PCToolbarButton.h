#pragma once
// The picture-only toolbar button of the older pages: a toggle that lets its
// owner page react to files dragged over it. The button never takes a drop
// itself; its delegate acts on the drag's entering, leaving and end.
#include "PCHoverButton.h"

class QDropEvent;
class QMimeData;
class PCToolbarButton;

class PCToolbarDragDropDelegate
{
public:
    enum class Method { draggingEntered, draggingEnded, draggingExited };

    virtual ~PCToolbarDragDropDelegate() = default;
    virtual bool answers(Method) const { return false; }
    // The drop action the delegate would take; Qt::IgnoreAction for none.
    virtual Qt::DropAction draggingEntered(PCToolbarButton* button, const QMimeData* sender)
    {
        (void)button, (void)sender;
        return Qt::IgnoreAction;
    }
    virtual void draggingEnded(PCToolbarButton* button, const QMimeData* sender) { (void)button, (void)sender; }
    virtual void draggingExited(PCToolbarButton* button, const QMimeData* sender) { (void)button, (void)sender; }
};

class PCToolbarButton : public PCHoverButton
{
    Q_OBJECT
public:
    explicit PCToolbarButton(QWidget* parent = nullptr);

    // Not owned.
    PCToolbarDragDropDelegate* dragDropDelegate() const { return m_dragDropDelegate; }
    void setDragDropDelegate(PCToolbarDragDropDelegate* delegate) { m_dragDropDelegate = delegate; }
    // Only the tool tip takes the title: no title is drawn.
    void setTitle(const QString& title, const QFont& font);

    // The drag callbacks, as the event handlers call them.
    Qt::DropAction draggingEntered(const QMimeData* sender);
    void draggingEnded(const QMimeData* sender);
    void draggingExited(const QMimeData* sender);
    bool performDragOperation(const QMimeData* sender);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PCToolbarDragDropDelegate* m_dragDropDelegate = nullptr;
    // What the drag carries, for the leave event, which carries nothing.
    const QMimeData* m_draggedData = nullptr;
};
