#pragma once
// Fills a message's placeholders ("[NUMBER]", "[APPNAME]", ...): every key
// of the map found in the text, whatever the case of its letters, is
// replaced by its value, key after key in the map's order.
#include <QString>
#include <QVariantMap>

#include <optional>

class PCMesssageTransition
{
public:
    PCMesssageTransition() = delete;

    // The empty text when the text is null.
    static QString messageTransition(const QString& text, const QVariantMap& messageInfo);
    // No map at all: the empty text, whatever the text.
    static QString messageTransition(const QString& text, std::nullopt_t messageInfo);
};
