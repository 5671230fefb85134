#pragma once
// Told the text of a search field whose magnifier was clicked.
class QString;

class PCSearchFieldDelegate
{
public:
    virtual ~PCSearchFieldDelegate() = default;
    virtual void search(const QString& text) = 0;
};
