#pragma once

// A program started as the desktop starts it, on a virtual display of the
// test's own, its windows read through the desktop's accessibility bus as a
// screen reader reads them, and clicked with the display's own mouse.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <dlfcn.h>
#include <functional>
#include <optional>
#include <string>

namespace ondisplay {

// A program's environment on the display, its windows readable through the
// accessibility bus.
inline QProcessEnvironment environmentOn(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // Under the sanitizers: the X keyboard library reads its names with
    // strndup past their ends, which the strict string check calls an
    // overflow; our own code keeps every other check.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
    return env;
}

// A display of the test's own; gone with the object.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        x_.setProgram(QStringLiteral("Xvfb"));
        // The server picks a free display and names it on the first line.
        x_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24")});
        x_.setProcessChannelMode(QProcess::SeparateChannels);
        x_.setStandardErrorFile(QProcess::nullDevice());
        x_.start();
        QDeadlineTimer deadline(60000);
        QByteArray out;
        while (!out.contains('\n') && !deadline.hasExpired() && x_.state() != QProcess::NotRunning) {
            x_.waitForReadyRead(500);
            out += x_.readAllStandardOutput();
        }
        if (out.contains('\n')) name_ = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    }
    ~VirtualDisplay() {
        x_.terminate();
        if (!x_.waitForFinished(10000)) x_.kill();
        x_.waitForFinished();
    }
    QString name() const { return name_; }

    // A click of the first mouse button at a point of the screen, as the
    // user's mouse makes it: through the display's input-testing extension,
    // reached at run time (its library comes with the accessibility bus).
    bool click(const QPoint& at) {
        using Open = void* (*)(const char*);
        using Close = int (*)(void*);
        using Flush = int (*)(void*);
        using Motion = int (*)(void*, int, int, int, unsigned long);
        using Button = int (*)(void*, unsigned int, int, unsigned long);
        static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        static void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        const auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
        const auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
        const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        const auto motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
        const auto button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
        if (!open || !close || !flush || !motion || !button) return false;
        void* display = open(name_.toLocal8Bit().constData());
        if (!display) return false;
        motion(display, 0, at.x(), at.y(), 0);
        button(display, 1, 1, 50);
        button(display, 1, 0, 50);
        flush(display);
        close(display);
        return true;
    }

  private:
    QProcess x_;
    QString name_;
};

// One node of a window as a screen reader tells it: its role and its text,
// and where the reader finds it again.
struct Seen {
    QString role, text, content, path;
    bool enabled = false;
};

// Reads the windows of one process through the accessibility bus of the
// session (scripts/test.sh's private one).
class ScreenReader {
  public:
    explicit ScreenReader(qint64 pid) : pid_(pid) {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            address_ = reply.arguments().first().toString();
    }
    ~ScreenReader() {
        if (!address_.isEmpty()) QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    }
    bool reachable() const { return !address_.isEmpty(); }

    // Every node of the program's windows, depth first; nothing while the
    // program is not on the bus yet.
    QList<Seen> read() {
        QList<Seen> out;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("a11y"));
        if (!bus.isConnected()) return out;
        if (service_.isEmpty()) {
            const QStringList names = bus.interface()->registeredServiceNames();
            for (const QString& n : names)
                if (n.startsWith(QLatin1Char(':')) && bus.interface()->servicePid(n).value() == pid_)
                    service_ = n;
            if (service_.isEmpty()) return out;
        }
        walk(bus, QStringLiteral("/org/a11y/atspi/accessible/root"), out, 0);
        return out;
    }

    // Waits (the machine may be busy) until what is shown holds; what was
    // last shown goes into `last`.
    bool waitFor(const std::function<bool(const QList<Seen>&)>& holds, QList<Seen>* last) {
        QDeadlineTimer deadline(120000);
        for (;;) {
            *last = read();
            if (holds(*last)) return true;
            if (deadline.hasExpired()) return false;
            QThread::msleep(200);
        }
    }

    // The middle of the node on the screen; nothing when it has no extent yet.
    // The node's first action (a menu item's "press"), as a screen reader's
    // user takes it. Not waited for: a box the action opens holds its answer.
    bool act(const Seen& node) {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("a11y"));
        QDBusMessage m = QDBusMessage::createMethodCall(
            service_, node.path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"));
        m.setArguments({0});
        return bus.send(m);
    }

    // The middle of the node on the screen; nothing when it has no extent yet.
    std::optional<QPoint> centre(const Seen& node) {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("a11y"));
        const QDBusMessage r = call(bus, node.path, "org.a11y.atspi.Component", "GetExtents", {0u});
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return std::nullopt;
        int x = 0, y = 0, w = 0, h = 0;
        const QDBusArgument box = r.arguments().first().value<QDBusArgument>();
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        if (w <= 0 || h <= 0) return std::nullopt;
        return QPoint(x + w / 2, y + h / 2);
    }

  private:
    QDBusMessage call(QDBusConnection& bus, const QString& path, const char* interface, const char* method,
                      const QVariantList& args = {}) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(service_, path, QLatin1String(interface), QLatin1String(method));
        m.setArguments(args);
        return bus.call(m, QDBus::Block, 5000);
    }
    QVariant property(QDBusConnection& bus, const QString& path, const char* name) {
        const QDBusMessage r = call(bus, path, "org.freedesktop.DBus.Properties", "Get",
                                    {QStringLiteral("org.a11y.atspi.Accessible"), QLatin1String(name)});
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
        return r.arguments().first().value<QDBusVariant>().variant();
    }
    void walk(QDBusConnection& bus, const QString& path, QList<Seen>& out, int depth) {
        if (depth > 40) return;
        Seen s;
        s.path = path;
        const QDBusMessage role = call(bus, path, "org.a11y.atspi.Accessible", "GetRoleName");
        if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
            s.role = role.arguments().first().toString();
        s.text = property(bus, path, "Name").toString();
        // The state's bits: the first word holds "enabled" (8).
        const QDBusMessage state = call(bus, path, "org.a11y.atspi.Accessible", "GetState");
        if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty()) {
            QList<uint> words;
            state.arguments().first().value<QDBusArgument>() >> words;
            s.enabled = !words.isEmpty() && (words[0] & (1u << 8));
        }
        if (s.role == QLatin1String("text")) {
            // A field's content is its text, beside its name.
            const QDBusMessage text = call(bus, path, "org.a11y.atspi.Text", "GetText", {0, -1});
            if (text.type() == QDBusMessage::ReplyMessage && !text.arguments().isEmpty())
                s.content = text.arguments().first().toString();
        }
        out << s;
        const int children = property(bus, path, "ChildCount").toInt();
        for (int i = 0; i < children; ++i) {
            const QDBusMessage child = call(bus, path, "org.a11y.atspi.Accessible", "GetChildAtIndex", {i});
            if (child.type() != QDBusMessage::ReplyMessage || child.arguments().isEmpty()) continue;
            const QDBusArgument arg = child.arguments().first().value<QDBusArgument>();
            QString service;
            QDBusObjectPath childPath;
            arg.beginStructure();
            arg >> service >> childPath;
            arg.endStructure();
            if (service == service_ && !childPath.path().isEmpty())
                walk(bus, childPath.path(), out, depth + 1);
        }
    }

    qint64 pid_;
    QString address_;
    QString service_;
};

// Whether a node whose role begins with `role` shows the text, as its name or its content.
inline bool shows(const QList<Seen>& seen, const QString& role, const QString& text) {
    for (const Seen& s : seen)
        if (s.role.startsWith(role) && (s.text == text || s.content == text)) return true;
    return false;
}

// The first node whose role begins with `role` and whose name is the text.
inline std::optional<Seen> node(const QList<Seen>& seen, const QString& role, const QString& text) {
    for (const Seen& s : seen)
        if (s.role.startsWith(role) && s.text == text) return s;
    return std::nullopt;
}

inline std::string told(const QList<Seen>& seen) {
    QStringList lines;
    for (const Seen& s : seen)
        if (!s.text.isEmpty() || !s.content.isEmpty())
            lines << s.role + QStringLiteral(": ") + s.text + QStringLiteral(" [") + s.content + ']';
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace ondisplay
