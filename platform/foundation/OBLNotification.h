#pragma once
// One notification: its name (the system's own text), an object and a
// user-information map. The sender is the object's identity (the address of
// what a pointer or shared pointer points at), which observers may filter on.
#include <QString>
#include <QVariantMap>

#include <any>
#include <memory>
#include <type_traits>
#include <utility>

class OBLNotification
{
public:
    explicit OBLNotification(QString name, QVariantMap userInfo = {});

    // object: any value; a raw or shared pointer also names the sender.
    template<class T>
    static OBLNotification make(QString name, T&& object, QVariantMap userInfo = {})
    {
        OBLNotification n(std::move(name), std::move(userInfo));
        n.m_sender = senderOf(object);
        n.m_object = std::forward<T>(object);
        return n;
    }

    // The identity that make() and the observer filter use for a value.
    template<class T>
    static const void* senderOf(const T& object)
    {
        if constexpr (std::is_pointer_v<T>)
            return mostDerived(object);
        else if constexpr (requires(const T& o) { o.get(); }) {
            if constexpr (std::is_pointer_v<decltype(object.get())>)
                return mostDerived(object.get());
            else
                return nullptr;
        } else {
            // A plain value (a flag, a number) names no sender.
            return nullptr;
        }
    }

    const QString& name() const { return m_name; }
    const std::any& object() const { return m_object; }
    const QVariantMap& userInfo() const { return m_userInfo; }
    const void* sender() const { return m_sender; }

private:
    template<class P>
    static const void* mostDerived(P* pointer)
    {
        using U = std::remove_cv_t<P>;
        if constexpr (std::is_polymorphic_v<U>)
            return pointer ? dynamic_cast<const void*>(pointer) : nullptr;
        else
            return static_cast<const void*>(pointer);
    }

    QString m_name;
    std::any m_object;
    QVariantMap m_userInfo;
    const void* m_sender = nullptr;
};
