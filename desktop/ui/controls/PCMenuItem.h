#pragma once
// One entry of a menu view: its titles (normal, and while something is
// dragged over it), icons, colours, whether it takes drops and of which
// types, and the caller's tag and payload.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariant>

// A title with its look.
struct PCMenuTitle
{
    QString text;
    QColor color;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};

class PCMenuItem : public QObject
{
    Q_OBJECT
public:
    explicit PCMenuItem(QObject* parent = nullptr);

    // The font and colour titles are measured with: black, the system font.
    static QFont titleAttribute();

    // Both titles in font and alignment (cut in the middle when too long),
    // in the normal and the highlight colour; then the plain title.
    void setMenuTitle(const QString& title, const QColor& normalColor, const QColor& highlightColor,
                      Qt::Alignment alighment, const QFont& font);
    PCMenuTitle normalTitle() const { return m_normalTitle; }
    PCMenuTitle hoverTitle() const { return m_hoverTitle; }
    QString menuTitle() const { return m_menuTitle; }
    // The plain title; the item's view shows the normal title again.
    void setMenuTitle(const QString& title);

    void setMenuColor(const QColor& color, const QColor& highlightColor);
    QColor bgColor() const { return m_bgColor; }
    QColor highlightColor() const { return m_highlightColor; }
    void setMenuIcon(const QImage& normal, const QImage& hover);
    QImage normalIcon() const { return m_normalIcon; }
    QImage hoverIcon() const { return m_hoverIcon; }

    void enableDragDrop(bool enable) { m_enableDragDrop = enable; }
    bool isEnableDragDrop() const { return m_enableDragDrop; }
    void setDragDropType(const QStringList& types) { m_dragDropType = types; }
    QStringList dragDropType() const { return m_dragDropType; }
    void setTag(qint64 tag) { m_tag = tag; }
    qint64 tag() const { return m_tag; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }
    QVariant representedObject() const { return m_representedObject; }

signals:
    void menuTitleChanged();

private:
    PCMenuTitle m_normalTitle;
    PCMenuTitle m_hoverTitle;
    QString m_menuTitle;
    QColor m_bgColor;
    QColor m_highlightColor;
    QImage m_normalIcon;
    QImage m_hoverIcon;
    bool m_enableDragDrop = false;
    QStringList m_dragDropType;
    qint64 m_tag = 0;
    QVariant m_representedObject;
};
