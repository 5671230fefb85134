// Bringing the application's windows to the front, on a private X server
// of the test's own: windows marked with a process's _NET_WM_PID, covered
// by another window, come out on top; with a window manager that says it
// follows the EWMH, the manager is asked instead (the test plays the manager
// by watching the root window's substructure, as a manager does).
#include "MonitorWindowFront.h"

#include "OBLTemporaryHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class monitorWindowFront : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xauth (scripts/install-deps)";
        m_display = qgetenv("DISPLAY");
        m_authority = qgetenv("XAUTHORITY");
        const QString cookieFile = homePath() + QStringLiteral("/x-cookie");
        const QString clientFile = homePath() + QStringLiteral("/x-client");
        for (const QString& file : {cookieFile, clientFile}) {
            QFile empty(file);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        const QByteArray cookie = QByteArray::number(quint64(std::rand()) << 32 | quint64(std::rand()), 16)
                                      .rightJustified(32, '0');
        ASSERT_EQ(QProcess::execute(QStringLiteral("xauth"), {"-q", "-f", cookieFile, "add", ":0", ".", cookie}), 0);
        // The server picks a free number and says it on standard output.
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-auth", cookieFile, "-nolisten", "tcp", "-screen",
                                                "0", "640x480x24"});
        ASSERT_TRUE(m_server.waitForStarted(30000));
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(60000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        ASSERT_FALSE(number.isEmpty()) << m_server.readAllStandardError().toStdString();
        ASSERT_EQ(QProcess::execute(QStringLiteral("xauth"), {"-q", "-f", clientFile, "add", ":" + number, ".", cookie}),
                  0);
        qputenv("DISPLAY", ":" + number);
        qputenv("XAUTHORITY", clientFile.toUtf8());
        m_connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(m_connection), 0);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    void TearDown() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(30000);
        }
        restore("DISPLAY", m_display);
        restore("XAUTHORITY", m_authority);
        OBLHomeTest::TearDown();
    }
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    // A shown window, marked with the pid when one is given.
    xcb_window_t window(qint64 pid)
    {
        const xcb_window_t id = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, m_root, 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid > 0) {
            const uint32_t value = uint32_t(pid);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                                &value);
        }
        xcb_map_window(m_connection, id);
        sync();
        return id;
    }
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    // The root's children, bottom to top.
    std::vector<xcb_window_t> stacking()
    {
        auto* reply = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        std::vector<xcb_window_t> list(xcb_query_tree_children(reply),
                                       xcb_query_tree_children(reply) + xcb_query_tree_children_length(reply));
        std::free(reply);
        return list;
    }

    QProcess m_server;
    QByteArray m_display;
    QByteArray m_authority;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

} // namespace

TEST_F(monitorWindowFront, theApplicationsCoveredWindowsComeOutOnTopInTheirOrderWithoutAManager)
{
    const qint64 application = 4242;
    const xcb_window_t main = window(application);
    const xcb_window_t dialog = window(application);
    const xcb_window_t other = window(0);
    ASSERT_EQ(stacking().back(), other);

    QString why;
    ASSERT_TRUE(MonitorWindowFront::bringToFront({application}, &why)) << why.toStdString();
    const std::vector<xcb_window_t> order = stacking();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], other);
    EXPECT_EQ(order[1], main);
    EXPECT_EQ(order[2], dialog);
    auto* focus = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->focus, dialog);
    std::free(focus);

    // A process without a window here, or none at all: nothing, with the reason.
    EXPECT_FALSE(MonitorWindowFront::bringToFront({application + 1}, &why));
    EXPECT_EQ(why, QStringLiteral("the application shows no window on this display"));
    EXPECT_FALSE(MonitorWindowFront::bringToFront({}, &why));
    EXPECT_EQ(why, QStringLiteral("the application does not run"));
    EXPECT_EQ(stacking().back(), dialog);
}

TEST_F(monitorWindowFront, aManagerThatFollowsTheStandardIsAskedToActivateTheWindow)
{
    // Managed windows are shown by the manager: the test maps them before
    // it takes the manager's part, then marks the root as a manager does
    // and watches the root's children.
    const qint64 application = 4343;
    const xcb_window_t main = window(application);
    const xcb_window_t check = window(0);
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                        32, 1, &check);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1,
                        &active);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    sync();

    QString why;
    ASSERT_TRUE(MonitorWindowFront::bringToFront({application}, &why)) << why.toStdString();
    // Every event sent before this round trip has arrived.
    sync();
    bool asked = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            asked = message->type == active && message->window == main && message->data.data32[0] == 2;
        }
        std::free(event);
    }
    EXPECT_TRUE(asked);
}
