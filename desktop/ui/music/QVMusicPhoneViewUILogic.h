#pragma once
// What the phone-music page does with its rows, apart from showing them.
#include <QList>

class QObject;

class QVMusicPhoneViewUILogic
{
public:
    virtual ~QVMusicPhoneViewUILogic() = default;
    // Removes the songs at those rows of the page's table from the phone;
    // the sender is the control that asked.
    virtual void removeMedia(QObject* sender, const QList<int>& rows);
};
