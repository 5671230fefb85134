// The program's window belongs to its menu entry on a real X server: its
// class is the entry's StartupWMClass and it carries an icon
// (_NET_WM_ICON), as a dock or task bar looks them up.
#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> answer(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t longs = 4096)
{
    const Reply<xcb_get_property_reply_t> answer(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr), &std::free);
    if (!answer || answer->type == XCB_ATOM_NONE)
        return {};
    // The length is in bytes.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

// The shown top-level window (or the one a frame holds) of a process.
xcb_window_t windowOf(xcb_connection_t* c, qint64 pid)
{
    const xcb_atom_t wmPid = atom(c, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto ours = [&](xcb_window_t window) {
        const QByteArray value = property(c, window, wmPid, XCB_ATOM_CARDINAL, 1);
        uint32_t found = 0;
        if (value.size() == 4)
            std::memcpy(&found, value.constData(), 4);
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
        return found == uint32_t(pid) && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    };
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (ours(children[i]))
            return children[i];
    }
    return XCB_WINDOW_NONE;
}

QString entryValue(const QString& key)
{
    QFile entry(QStringLiteral(ORBILO_SOURCE_DIR "/packaging/org.orbilo.Orbilo.desktop"));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

class desktopWindowIdentity : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a private X server (tests/run/on-xvfb.sh)";
        adb.emplace();
        adb->exportEnvironment();
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
        OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, homePath() + "/none/OBLMonitor");
        // The program reads it from the file.
        ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    }
    void TearDown() override
    {
        adb.reset();
        OBLHomeTest::TearDown();
    }
    std::optional<fakeadb_test::FakeAdbHarness> adb;
};

} // namespace

TEST_F(desktopWindowIdentity, theWindowHasItsMenuEntrysClassAndAnIcon)
{
    const QString wmClass = entryValue(QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(wmClass.isEmpty()) << "the menu entry names no StartupWMClass";

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ORBILO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto quit = qScopeGuard([&] {
        program.terminate();
        if (!program.waitForFinished(15000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                 &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(connection.get()));
    xcb_connection_t* const c = connection.get();
    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = windowOf(c, program.processId())) != XCB_WINDOW_NONE; }, 60000))
        << "orbilo showed no window";

    // "instance\0class\0": the class is what the entry names.
    const QList<QByteArray> names = property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(QString::fromUtf8(names.at(1)), wmClass);
    EXPECT_EQ(QString::fromUtf8(names.at(0)), QStringLiteral("orbilo"));

    // Width, height, then the pixels, for each size.
    const QByteArray icon = property(c, window, atom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 1 << 20);
    ASSERT_GE(icon.size(), 12);
    uint32_t size[2] = {};
    std::memcpy(size, icon.constData(), sizeof size);
    EXPECT_GT(size[0], 0u);
    EXPECT_EQ(size[0], size[1]);
    EXPECT_GE(qsizetype(icon.size()), qsizetype(8 + 4 * size[0] * size[1]));
}
