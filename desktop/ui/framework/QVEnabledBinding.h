#pragma once
// Ties an action button's enabled state to a bool property of another
// object: the button follows every change the property announces through
// its NOTIFY signal, on the main thread whatever thread made the change,
// reading the value when it gets there (so a burst of changes ends on the
// last one). A button holds at most one such binding; binding again
// replaces it. Main thread only.
//
// The binding is a child of the button: it goes with the button, and
// unbinding deletes it.
#include <QByteArray>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

class QVCheckButn;

class QVEnabledBinding : public QObject
{
    Q_OBJECT
public:
    // The button takes the property's value now and after each change.
    // Nothing is bound (and any old binding is gone) when the source is
    // null or has no such property with a change signal.
    static bool bind(QVCheckButn* button, QObject* source, const QByteArray& keyPath);
    // The button keeps its current state and follows nothing.
    static void unbind(QVCheckButn* button);
    // The property the button follows, empty when none.
    static QByteArray boundKeyPath(const QVCheckButn* button);

private slots:
    void apply();

private:
    QVEnabledBinding(QVCheckButn* button, QObject* source, const QMetaProperty& property);
    static QVEnabledBinding* bindingOf(const QVCheckButn* button);

    QPointer<QVCheckButn> m_button;
    QPointer<QObject> m_source;
    QMetaProperty m_property;
};
