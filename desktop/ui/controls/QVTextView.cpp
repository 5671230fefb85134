#include "QVTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QTextDocument>
#include <QWindow>

#include <limits>

QVTextView::QVTextView(QWidget* parent) : QTextEdit(parent) {}

void QVTextView::mousePressEvent(QMouseEvent* event)
{
    // Text the user can neither edit nor select is a handle for the window.
    if (event->button() == Qt::LeftButton && textInteractionFlags() == Qt::NoTextInteraction
        && mouseDownCanMoveWindow() && window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

double textHeightForString(const QString& text, const QFont& font, float width)
{
    if (text.isEmpty())
        return 0;
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width > 0 ? width : std::numeric_limits<float>::max());
    return document.documentLayout()->documentSize().height();
}
