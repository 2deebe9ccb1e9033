// Closing the window soon after launch: the program itself, on a virtual
// display of its own, gets the close a window manager sends
// (WM_DELETE_WINDOW) while its start-up work (the face model's read among
// it) is still running, and must end with status 0. Under the sanitizers a
// report of the program's, from any thread and also while it exits, goes to
// the run's log folder, which fails the run.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// How long the program may take to show its window or to end once closed:
// only a guard against a hang, far above what either takes.
constexpr int kHangGuardMs = 120'000;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Xvfb on a display number it picks itself, and a connection to it.
class VirtualDisplay {
public:
    ~VirtualDisplay() {
        if (connection_) xcb_disconnect(connection_);
        server_.kill();
        server_.waitForFinished();
    }

    // False (with the reason) when no server could be started.
    bool start(QString* why) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            *why = QStringLiteral("Xvfb is not installed");
            return false;
        }
        server_.setProgram(program);
        server_.setArguments({"-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp"});
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start();
        QByteArray number;
        while (!number.contains('\n')) {
            if (!server_.waitForReadyRead(kHangGuardMs)) {
                *why = QStringLiteral("Xvfb named no display");
                return false;
            }
            number += server_.readAllStandardOutput();
        }
        name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        connection_ = xcb_connect(name_.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            *why = QStringLiteral("no connection to Xvfb on ") + name_;
            return false;
        }
        return true;
    }

    QString name() const { return name_; }

    // The program's mapped top-level window (its _NET_WM_PID is `pid`).
    std::optional<xcb_window_t> mappedWindowOf(qint64 pid) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr));
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            const Reply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, children[i], atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            if (owner && xcb_get_property_value_length(owner.get()) == 4 &&
                *static_cast<const quint32*>(xcb_get_property_value(owner.get())) == quint32(pid))
                return children[i];
        }
        return std::nullopt;
    }

    // What a window manager sends when the user closes the window.
    void close(xcb_window_t window) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const char* name) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QProcess server_;
    QString name_;
    xcb_connection_t* connection_ = nullptr;
};

}  // namespace

class CloseSoonTest : public QObject {
    Q_OBJECT
private slots:
    void closedSoonAfterItAppears_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("after 300 ms") << 300;
    }

    void closedSoonAfterItAppears() {
        QFETCH(int, delayMs);
        const QString program = qEnvironmentVariable("GLINT_APP_BINARY");
        if (program.isEmpty()) QSKIP("GLINT_APP_BINARY names no program");
        VirtualDisplay display;
        QString why;
        if (!display.start(&why)) QSKIP(qPrintable(why));

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display.name());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("GLINT_CAMERA", "test");
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_PICTURES_DIR", home.filePath("pictures"));
        env.insert("XDG_RUNTIME_DIR", home.path());
        // The X keyboard library hands strndup() a buffer with its length
        // and no terminator, which strict string checks take for an overflow.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(program, {});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        QDeadlineTimer guard(kHangGuardMs);
        std::optional<xcb_window_t> window;
        while (!(window = display.mappedWindowOf(app.processId())) && app.state() == QProcess::Running &&
               !guard.hasExpired())
            QTest::qWait(20);
        QVERIFY2(window, qPrintable("the window never appeared:\n" + app.readAll()));
        QTest::qWait(delayMs);
        display.close(*window);

        const bool ended = app.waitForFinished(kHangGuardMs);
        const QByteArray output = app.readAll();
        if (!ended) app.kill();
        QVERIFY2(ended, qPrintable("the program did not end once closed:\n" + output));
        QVERIFY2(app.exitStatus() == QProcess::NormalExit, qPrintable("the program crashed:\n" + output));
        QVERIFY2(app.exitCode() == 0, qPrintable(QStringLiteral("exit status %1:\n").arg(app.exitCode()) + output));
    }
};

QTEST_MAIN(CloseSoonTest)
#include "test_closesoon.moc"
