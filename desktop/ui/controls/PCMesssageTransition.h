#pragma once
// Fills a message's placeholders: every key of the map found in the text is
// replaced by its value (literal, case-sensitive).
#include <QString>
#include <QVariantMap>

class PCMesssageTransition
{
public:
    PCMesssageTransition() = delete;

    // The empty text when the text is null.
    static QString messageTransition(const QString& text, const QVariantMap& messageInfo);
};
