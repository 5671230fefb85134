#pragma once
// Notifications between programs of one user session (the desktop
// application and its USB monitor): a name and an object text, sent as a
// signal on the D-Bus session bus and delivered to every program that
// observes the name. A post is sent at once. There is no null object on the
// bus: a post without an object arrives as the empty text.
//
// Observers are called on the thread that made the centre (the main thread
// for defaultCenter()), in registration order.
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class OBLDistributedNotificationCenter
{
public:
    using ObserverId = quint64;
    using Handler = std::function<void(const QString& name, const QString& object)>;

    // busAddress: empty for the session bus (DBUS_SESSION_BUS_ADDRESS),
    // else the address of a bus of one's own (tests).
    explicit OBLDistributedNotificationCenter(const QString& busAddress = {});
    virtual ~OBLDistributedNotificationCenter();
    OBLDistributedNotificationCenter(const OBLDistributedNotificationCenter&) = delete;
    OBLDistributedNotificationCenter& operator=(const OBLDistributedNotificationCenter&) = delete;

    // On the session bus; made on first use (make it on the main thread).
    static std::shared_ptr<OBLDistributedNotificationCenter> defaultCenter();

    // False when the bus cannot be reached.
    bool isConnected() const;
    // False when the signal could not be sent.
    virtual bool postNotificationName(const QString& name, const QString& object = {});
    // An empty name observes every name.
    ObserverId addObserver(const QString& name, Handler handler);
    void removeObserver(ObserverId id);

    // The bus names of the signal, for programs that watch the bus directly.
    static const char* const objectPath;
    static const char* const interfaceName;
    static const char* const signalName;

protected:
    // A centre on no bus (test doubles): posts fail, nothing is observed.
    struct NoBus
    {
    };
    explicit OBLDistributedNotificationCenter(NoBus);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
