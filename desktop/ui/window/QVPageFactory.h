#pragma once
// The centre pages the view path routes to, made by their class name, as
// each page would be made from the interface file named like its class.
#include <QString>

#include <memory>

class OBLViewController;

class QVPageFactory
{
public:
    QVPageFactory() = delete;

    // A new page of that class; null for a name that is no centre page.
    static std::shared_ptr<OBLViewController> make(const QString& className);

    // A new page of T, the class's own name being the key.
    template<class T>
    static std::shared_ptr<T> make()
    {
        return std::static_pointer_cast<T>(make(QString::fromLatin1(T::staticMetaObject.className())));
    }
};
