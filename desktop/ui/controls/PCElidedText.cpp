#include "PCElidedText.h"

#include <QEvent>
#include <QLabel>
#include <QVariant>

namespace {

const char* const kFullText = "PCElidedText.full";
const char* const kShownText = "PCElidedText.shown";

void show(QLabel* label)
{
    const QString full = label->property(kFullText).toString();
    const int margin = label->margin();
    const int room = label->contentsRect().width() - 2 * margin - label->indent();
    const QString shown =
        room > 0 ? label->fontMetrics().elidedText(full, Qt::ElideRight, room) : full;
    label->setProperty(kShownText, shown);
    label->setText(shown);
    if (shown != full)
        label->setToolTip(full);
}

// Cuts the text again at the label's new width or font.
class Follower : public QObject
{
public:
    explicit Follower(QLabel* label) : QObject(label) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            auto* label = static_cast<QLabel*>(watched);
            if (label->text() == label->property(kShownText).toString())
                show(label);
        }
        return false;
    }
};

} // namespace

namespace PCElidedText {

void setText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    if (!label->findChild<Follower*>(QString(), Qt::FindDirectChildrenOnly))
        new Follower(label); // owned by the label
    label->setProperty(kFullText, text);
    show(label);
}

QString fullText(const QLabel* label)
{
    if (!label)
        return {};
    const QVariant full = label->property(kFullText);
    return full.isValid() && label->text() == label->property(kShownText).toString() ? full.toString()
                                                                                     : label->text();
}

} // namespace PCElidedText
