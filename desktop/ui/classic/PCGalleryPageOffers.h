#pragma once
// How the gallery page reaches an operation that a sub-page's class may
// offer by making it invokable (a slot or Q_INVOKABLE) but does not declare
// today: by name, with the arguments converted to the operation's own
// parameter types. A page that does not offer one is simply not asked, as a
// delegate that does not answer a method.
//
// The sub-pages report by class name: the name a page reports is its class
// name without a namespace.
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <vector>

namespace PCGalleryPageOffers {

inline QString className(const QObject* page)
{
    if (!page)
        return {};
    const QString name = QString::fromLatin1(page->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// The operation's answer (invalid for none, or when not offered).
inline QVariant call(QObject* page, const char* name, const QVariantList& arguments = {}, bool* offered = nullptr)
{
    if (offered)
        *offered = false;
    if (!page)
        return {};
    const QMetaObject* meta = page->metaObject();
    // The most derived declaration first.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != arguments.size() || arguments.size() > 10)
            continue;
        std::vector<QVariant> converted;
        bool convertible = true;
        for (int p = 0; p < arguments.size() && convertible; ++p) {
            QVariant value = arguments.at(p);
            const QMetaType wanted = method.parameterMetaType(p);
            if (value.metaType() != wanted && !value.convert(wanted))
                convertible = false;
            converted.push_back(std::move(value));
        }
        if (!convertible)
            continue;
        std::array<QGenericArgument, 10> generic{};
        for (size_t p = 0; p < converted.size(); ++p)
            generic[p] = QGenericArgument(method.parameterTypeName(int(p)).constData(), converted[p].constData());
        const QMetaType returned = method.returnMetaType();
        QVariant answer;
        QGenericReturnArgument returnArgument;
        if (returned.isValid() && returned.id() != QMetaType::Void) {
            answer = QVariant(returned, nullptr);
            returnArgument = QGenericReturnArgument(method.typeName(), answer.data());
        }
        if (!method.invoke(page, Qt::DirectConnection, returnArgument, generic[0], generic[1], generic[2],
                           generic[3], generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]))
            return {};
        if (offered)
            *offered = true;
        return answer;
    }
    return {};
}

// An answer that is a QObject pointer of any class, as that object.
template<class T = QObject>
T* objectOf(const QVariant& answer)
{
    if (!answer.isValid() || !(answer.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<T*>(*static_cast<QObject* const*>(answer.constData()));
}

template<class T = QObject>
T* callForObject(QObject* page, const char* name)
{
    return objectOf<T>(call(page, name));
}

} // namespace PCGalleryPageOffers
