#include "QVEnabledBinding.h"

#include "QVCheckButn.h"

#include <QMetaMethod>

namespace {

const QString kBindingName = QStringLiteral("QVEnabledBinding");

} // namespace

QVEnabledBinding::QVEnabledBinding(QVCheckButn* button, QObject* source, const QMetaProperty& property)
    : QObject(button), m_button(button), m_source(source), m_property(property)
{
    setObjectName(kBindingName);
}

QVEnabledBinding* QVEnabledBinding::bindingOf(const QVCheckButn* button)
{
    return button ? button->findChild<QVEnabledBinding*>(kBindingName, Qt::FindDirectChildrenOnly) : nullptr;
}

bool QVEnabledBinding::bind(QVCheckButn* button, QObject* source, const QByteArray& keyPath)
{
    if (!button)
        return false;
    unbind(button);
    if (!source)
        return false;
    const QMetaObject* meta = source->metaObject();
    const int index = meta->indexOfProperty(keyPath.constData());
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    if (!property.hasNotifySignal())
        return false;
    auto* binding = new QVEnabledBinding(button, source, property);
    const QMetaMethod slot = binding->metaObject()->method(binding->metaObject()->indexOfSlot("apply()"));
    // The binding lives on the main thread: a change announced on a worker
    // reaches it queued.
    QObject::connect(source, property.notifySignal(), binding, slot);
    binding->apply();
    return true;
}

void QVEnabledBinding::unbind(QVCheckButn* button)
{
    // Deleted now, not later: a queued change still on its way is dropped
    // with it.
    delete bindingOf(button);
}

QByteArray QVEnabledBinding::boundKeyPath(const QVCheckButn* button)
{
    const QVEnabledBinding* binding = bindingOf(button);
    return binding ? QByteArray(binding->m_property.name()) : QByteArray();
}

void QVEnabledBinding::apply()
{
    if (m_button && m_source)
        m_button->setEnabled_mainThread(m_property.read(m_source).toBool());
}
