// The program's start on the large inventory as the single-user file, from
// the main window's opening to the painted gauge list with its first gauge
// shown, next to a bare client doing the same work: the crash guard's copy
// of the file, the statements the start sent, and the list's rows in a
// plain table of the list's columns and size, the first selected, painted.
// The launch times the same from the start of a process of its own (this
// program again, as the program or as the bare client) to its painted list;
// the launch on a screen starts the built program itself, and the bare
// client, on an X server of the benchmark's own, and times each to the
// moment its window shows its painted list.
// Both start after an orderly end, as a user's start does.
//
//   bench_start [--filter=<text>]     (the single-user file only)
#include "Harness.h"
#include "HoldSampler.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/TestResponder.h"
#include "core/Paths.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/Window1.h"
#include "prefs/CredentialStore.h"
#include "prefs/PreferencesFormat.h"
#include "prefs/PreferencesIO.h"
#include "startup/Connect.h"
#include "startup/StartRoad.h"

#include <QApplication>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QString databaseFile() {
    return QDir(paths::preferencesFolder()).filePath(QLatin1String(paths::DatabaseFileName));
}

// The inventory as this user's single-user file, scanned today, with
// preferences that log in at once.
void installAsTheUsersFile() {
    QFile::remove(databaseFile());
    if (!QFile::copy(benchinventory::file(), databaseFile()))
        benchinventory::die(QStringLiteral("copy failed"));
    paths::forUserAlone(databaseFile());
    trvdb::SqliteConnection c;
    c.setDatabaseFile(databaseFile());
    if (!c.connect()) benchinventory::die(c.lastError().message);
    {
        trvdb::TransactionGuard g(c);
        if (!g.execute(QStringLiteral("delete from trv_prefs where pref_id = 5")) ||
            !g.execute(QStringLiteral("insert into trv_prefs (pref_id, wert, notes) values (5, ?, ?)"),
                       {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                        QStringLiteral("last KS sync")}) ||
            !g.commit())
            benchinventory::die(g.error().message);
    }
    c.close();
    QFile f(prefs::preferencesFilePath());
    if (!f.open(QIODevice::WriteOnly)) benchinventory::die(QStringLiteral("no preferences file"));
    f.write(prefs::defaultDocument(0, 0, prefs::defaultKSPath()).render());
}

// The end of a run: its jobs done, the file closed in order.
void endTheRun() {
    controls::waitForAllJobs(600000);
    CloseDB();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    App.applyStartValues();
}

// Windows: they go before the application does.
std::unique_ptr<bench::BareTable> g_bareList;

// The plain table of the list's shown columns and widths, in a window of the
// list's size.
void makeBareList() {
    g_bareList =
        bench::plainTableLike(*Window1::get()->ListeListBox1, {gaugelist::Ident, gaugelist::Ident + 1,
                                                               gaugelist::Ident + 2, gaugelist::Ident + 3});
}

// The start's statement whose rows the list shows: the first that delivers
// as many rows as the list holds.
std::size_t listStatementOf(bench::Bare& bare, const std::vector<bench::Sent>& sent, int rows) {
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (sent[i].kind == bench::Sent::Query && int(bare.rows(sent[i].sql, sent[i].params).size()) == rows)
            return i;
    benchinventory::die(QStringLiteral("no statement of the start delivers the list's rows"));
    return 0;
}

void bareStart(bench::Bare& bare, const std::vector<bench::Sent>& sent, std::size_t list) {
    bench::crashGuardCopy(databaseFile());
    bench::replay(bare, sent, true, 0, list);
    std::vector<QStringList> rows;
    bare.each(sent[list].sql, sent[list].params, true, gaugelist::Ident, 4,
              [&](const QStringList& row) { rows.push_back(row); });
    g_bareList->setRows(std::move(rows), g_bareList->headings());
    g_bareList->jumpTo(0);
    bench::replay(bare, sent, true, list + 1);
}

void start() {
    Window1* w = Window1::open();
    w->show();
    controls::waitForAllJobs(600000);
    w->ListeListBox1->treeWidget()->viewport()->repaint();
}

// ---- the launch: a process of its own from its start to its painted list ----

// What the bare client's process needs: the plain table's headings, widths
// and size, and the start's statements with the one whose rows it shows.
struct LaunchPlan {
    QStringList headings;
    QList<int> widths;
    QSize size;
    std::vector<bench::Sent> sent;
    qint64 list = 0;
};

QString planFile() {
    return QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("launch-plan"));
}

void writePlan(const LaunchPlan& plan) {
    QFile f(planFile());
    if (!f.open(QIODevice::WriteOnly)) benchinventory::die(QStringLiteral("cannot write ") + planFile());
    QDataStream out(&f);
    out << plan.headings << plan.widths << plan.size << plan.list << qint64(plan.sent.size());
    for (const bench::Sent& s : plan.sent)
        out << int(s.kind) << s.sql << s.params;
}

LaunchPlan readPlan() {
    QFile f(planFile());
    if (!f.open(QIODevice::ReadOnly)) benchinventory::die(QStringLiteral("cannot read ") + planFile());
    QDataStream in(&f);
    LaunchPlan plan;
    qint64 n = 0;
    in >> plan.headings >> plan.widths >> plan.size >> plan.list >> n;
    for (qint64 i = 0; i < n; ++i) {
        int kind = 0;
        bench::Sent s{bench::Sent::Query, {}, {}};
        in >> kind >> s.sql >> s.params;
        s.kind = bench::Sent::Kind(kind);
        plan.sent.push_back(std::move(s));
    }
    return plan;
}

// The launched process: says "painted <longest hold in ms>" once its list is
// painted, then ends in order. The bare client on a screen says nothing: it
// is watched there, and ends in order once its input is closed.
int launched(const char* side) {
    bench::HoldMeter meter;
    const bool onScreen = std::strcmp(side, "bare-on-screen") == 0;
    if (std::strcmp(side, "ours") == 0) {
        prefs::setCredentialService(QStringLiteral("Tarvelo-bench-start"));
        controls::RecordingResponder responder;
        controls::ScopedResponder scope(&responder);
        installStartRoad();
        App.applyStartValues();
        // The launched process's own holds, sampled in it: its HOLD lines go
        // out through the benchmark's error output.
        bench::sampler::watch("launch to the painted list (ours, launched)");
        meter.begin();
        start();
        std::printf("painted %.0f\n", meter.end());
        std::fflush(stdout);
        bench::sampler::stop();
        endTheRun();
        bench::sampler::report();
        return 0;
    }
    const LaunchPlan plan = readPlan();
    benchinventory::useFile(databaseFile());
    bench::Bare bare;
    g_bareList = std::make_unique<bench::BareTable>();
    g_bareList->setRows({}, plan.headings);
    g_bareList->setColumnWidths(plan.widths);
    if (!onScreen) meter.begin();
    g_bareList->show(plan.size);
    bareStart(bare, plan.sent, std::size_t(plan.list));
    g_bareList->viewport()->repaint();
    if (onScreen) {
        // What was painted reaches the server before the window waits.
        QGuiApplication::sync();
        char buffer[64];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
    } else {
        std::printf("painted %.0f\n", meter.end());
        std::fflush(stdout);
    }
    bench::dropBareCrashGuard(databaseFile());
    g_bareList.reset();
    return 0;
}

double g_launchHold = -1;

// Starts this program as one side of the launch and waits for its painted list.
// The launched process whose list was painted, until its untimed end.
std::unique_ptr<QProcess> g_launched;

void launch(const char* side) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments({QStringLiteral("--launch=") + QLatin1String(side)});
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    QByteArray said;
    while (!said.contains('\n')) {
        if (!p->waitForReadyRead(600000))
            benchinventory::die(QStringLiteral("the launched start said nothing"));
        said += p->readAllStandardOutput();
    }
    const QList<QByteArray> words = said.trimmed().split(' ');
    if (words.value(0) != "painted") benchinventory::die(QStringLiteral("the launched start said ") + said);
    g_launchHold = words.value(1).toDouble();
    g_launched = std::move(p);
}

// Its orderly end is no part of the launch, but the next one begins after it.
void endLaunched() {
    if (!g_launched) return;
    g_launched->closeWriteChannel();
    // It may have ended while the loop settled after the timed call.
    if ((g_launched->state() != QProcess::NotRunning && !g_launched->waitForFinished(600000)) ||
        g_launched->exitStatus() != QProcess::NormalExit || g_launched->exitCode() != 0)
        benchinventory::die(QStringLiteral("the launched start did not end in order"));
    g_launched.reset();
}

// ---- the launch on a screen: the built program on an X server of our own ----

// What a window shows: its size and its pixels, and the pixels that change
// while nothing happens (a text cursor's blink), which a comparison leaves out.
struct Frame {
    int width = 0, height = 0;
    QByteArray pixels;
    std::vector<std::size_t> blinking; // pixel numbers, ascending
    bool empty() const { return pixels.isEmpty(); }
};

// The pixels of two images of one size that differ.
std::vector<std::size_t> differing(const QByteArray& a, const QByteArray& b) {
    std::vector<std::size_t> out;
    const auto* x = reinterpret_cast<const quint32*>(a.constData());
    const auto* y = reinterpret_cast<const quint32*>(b.constData());
    for (std::size_t i = 0, n = std::size_t(a.size()) / 4; i < n; ++i)
        if (x[i] != y[i]) out.push_back(i);
    return out;
}

// Whether the image shows the frame, its blinking pixels left out.
bool shows(const QByteArray& image, const Frame& f) {
    if (image.size() != f.pixels.size()) return false;
    const char* a = image.constData();
    const char* b = f.pixels.constData();
    std::size_t from = 0;
    for (std::size_t p : f.blinking) {
        if (std::memcmp(a + from, b + from, p * 4 - from) != 0) return false;
        from = p * 4 + 4;
    }
    return std::memcmp(a + from, b + from, std::size_t(image.size()) - from) == 0;
}

// An X server of the benchmark's own (Xvfb on a free display) and a watcher
// of the windows a launched process shows on it.
class Screen {
  public:
    ~Screen() { stop(); }

    void stop() {
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            server_.waitForFinished(10000);
        }
    }

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    void start() {
        if (c_) return;
        server_.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start();
        QByteArray said;
        while (!said.contains('\n'))
            if (!server_.waitForReadyRead(30000))
                benchinventory::die(QStringLiteral("Xvfb named no display"));
            else
                said += server_.readAllStandardOutput();
        display_ = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
        int number = 0;
        c_ = xcb_connect(display_.toLatin1().constData(), &number);
        if (xcb_connection_has_error(c_)) benchinventory::die(QStringLiteral("cannot open ") + display_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (; number > 0; --number)
            xcb_screen_next(&it);
        root_ = it.data->root;
        pid_ = atom("_NET_WM_PID");
        protocols_ = atom("WM_PROTOCOLS");
        ping_ = atom("_NET_WM_PING");
        // The answers to pings come to the root window, to those that watch
        // its structure.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        // The pointer in a corner no window covers: nothing is hovered.
        xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, qint16(it.data->width_in_pixels - 1),
                         qint16(it.data->height_in_pixels - 1));
        xcb_flush(c_);
    }

    QString display() const { return display_; }

    // The frame the process's largest window settles on: no change for three
    // seconds but of a few pixels (a text cursor), which the frame leaves out.
    Frame settle(QProcess& p) {
        QElapsedTimer clock;
        clock.start();
        Frame last;
        qint64 quietSince = 0;
        std::vector<std::size_t> blinking;
        while (clock.elapsed() < 300000) {
            alive(p);
            const std::optional<Window> w = largestOf(p.processId());
            const QByteArray image = w ? imageOf(*w) : QByteArray();
            if (image.isEmpty() || !w || w->width != last.width || w->height != last.height || last.empty()) {
                last = {w ? w->width : 0, w ? w->height : 0, image, {}};
                quietSince = clock.elapsed();
                blinking.clear();
            } else {
                const std::vector<std::size_t> changed = differing(last.pixels, image);
                if (changed.size() * 200 > std::size_t(image.size() / 4)) {
                    quietSince = clock.elapsed();
                    blinking.clear();
                } else {
                    blinking.insert(blinking.end(), changed.begin(), changed.end());
                }
                last.pixels = image;
                if (!last.empty() && clock.elapsed() - quietSince >= 3000) {
                    std::sort(blinking.begin(), blinking.end());
                    blinking.erase(std::unique(blinking.begin(), blinking.end()), blinking.end());
                    last.blinking = std::move(blinking);
                    return last;
                }
            }
            QThread::msleep(50);
        }
        benchinventory::die(QStringLiteral("the launched process never settled on the screen"));
        return {};
    }

    // Watches the process's largest window until it shows the frame, looking
    // every 10 ms; meanwhile each look pings the window, whose event loop
    // answers as it turns: the longest a ping waited goes to hold (ms).
    void waitFor(QProcess& p, const Frame& f, double* hold) {
        QElapsedTimer clock;
        clock.start();
        std::map<quint32, qint64> pending;
        quint32 serial = 0;
        qint64 worst = 0;
        std::optional<Window> w;
        // Answers to an earlier launch's pings are not this one's.
        for (xcb_generic_event_t* e; (e = xcb_poll_for_event(c_)) != nullptr;)
            std::free(e);
        for (qint64 next = 0;; next += 10) {
            alive(p);
            if (clock.elapsed() > 600000)
                benchinventory::die(QStringLiteral("the launched process never showed its painted list"));
            for (xcb_generic_event_t* e; (e = xcb_poll_for_event(c_)) != nullptr; std::free(e)) {
                if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if (m->type != protocols_ || m->data.data32[0] != ping_ || m->window != root_) continue;
                const auto it = pending.find(m->data.data32[3]);
                if (it == pending.end()) continue;
                worst = std::max(worst, clock.elapsed() - it->second);
                pending.erase(it);
            }
            if (!w || w->width != f.width || w->height != f.height) w = largestOf(p.processId());
            if (w) {
                xcb_client_message_event_t m{};
                m.response_type = XCB_CLIENT_MESSAGE;
                m.format = 32;
                m.window = w->id;
                m.type = protocols_;
                m.data.data32[0] = ping_;
                m.data.data32[1] = XCB_CURRENT_TIME;
                m.data.data32[2] = w->id;
                m.data.data32[3] = ++serial;
                xcb_send_event(c_, 0, w->id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
                xcb_flush(c_);
                pending[serial] = clock.elapsed();
            }
            if (w && w->width == f.width && w->height == f.height) {
                const QByteArray image = imageOf(*w);
                if (image.isEmpty())
                    w.reset();
                else if (shows(image, f))
                    break;
            }
            const qint64 wait = next + 10 - clock.elapsed();
            if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
        }
        // A ping not answered yet has waited until now.
        for (const auto& [s, sent] : pending)
            worst = std::max(worst, clock.elapsed() - sent);
        *hold = double(worst);
    }

  private:
    struct Window {
        xcb_window_t id;
        int width, height;
    };

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, quint16(std::strlen(name)), name), nullptr);
        if (!r) benchinventory::die(QStringLiteral("no atom ") + QLatin1String(name));
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }

    static void alive(QProcess& p) {
        if (p.state() == QProcess::NotRunning || p.waitForFinished(0))
            benchinventory::die(QStringLiteral("the launched process ended before its list was painted"));
    }

    // The process's largest window on the screen, if it shows one.
    std::optional<Window> largestOf(qint64 pid) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int n = xcb_query_tree_children_length(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_property_cookie_t> owners;
        std::vector<xcb_get_geometry_cookie_t> sizes;
        for (int i = 0; i < n; ++i) {
            attributes.push_back(xcb_get_window_attributes(c_, children[i]));
            owners.push_back(xcb_get_property(c_, 0, children[i], pid_, XCB_ATOM_CARDINAL, 0, 1));
            sizes.push_back(xcb_get_geometry(c_, children[i]));
        }
        std::optional<Window> best;
        for (int i = 0; i < n; ++i) {
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c_, attributes[i], nullptr);
            xcb_get_property_reply_t* o = xcb_get_property_reply(c_, owners[i], nullptr);
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, sizes[i], nullptr);
            const bool ours = a && o && g && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                              xcb_get_property_value_length(o) == 4 &&
                              *static_cast<const quint32*>(xcb_get_property_value(o)) == quint32(pid);
            if (ours && (!best || g->width * g->height > best->width * best->height))
                best = Window{children[i], g->width, g->height};
            std::free(a);
            std::free(o);
            std::free(g);
        }
        std::free(tree);
        return best;
    }

    // The window's pixels; nothing when it is gone.
    QByteArray imageOf(const Window& w) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* r =
            xcb_get_image_reply(c_,
                                xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, 0, 0, quint16(w.width),
                                              quint16(w.height), ~0u),
                                &error);
        std::free(error);
        if (!r) return {};
        QByteArray pixels(reinterpret_cast<const char*>(xcb_get_image_data(r)), xcb_get_image_data_length(r));
        std::free(r);
        return pixels;
    }

    QProcess server_;
    QString display_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pid_ = 0, protocols_ = 0, ping_ = 0;
};

// Made when a launch on a screen is first prepared; gone before the application.
std::unique_ptr<Screen> g_screen;

Screen& screen() {
    if (!g_screen) g_screen = std::make_unique<Screen>();
    return *g_screen;
}

// The frame each side's launch ends on, taken on a launch of its own.
Frame g_screenFrames[2];
std::unique_ptr<QProcess> g_onScreen;
bool g_onScreenIsOurs = false;
double g_screenHold = -1;

// Starts the built program (ours) or this program as the bare client on the
// screen, leaving it running.
std::unique_ptr<QProcess> startOnScreen(bool ours) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), screen().display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p->setProcessEnvironment(env);
    if (ours) {
        p->setProgram(QStringLiteral(TARVELO_PROGRAM));
    } else {
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({QStringLiteral("--launch=bare-on-screen")});
    }
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(60000)) benchinventory::die(QStringLiteral("cannot start ") + p->program());
    return p;
}

// Ends a launch in order: the program as a TERM ends it (as its "Beenden"
// does), the bare client as its input closes.
void endOnScreen(std::unique_ptr<QProcess>& p, bool ours) {
    if (!p) return;
    if (ours)
        p->terminate();
    else
        p->closeWriteChannel();
    if (!p->waitForFinished(600000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
        benchinventory::die(QStringLiteral("the launch on the screen did not end in order"));
    p.reset();
}

// Before a side's launch: the file free, the screen up, and the frame the
// side's launch ends on known.
void prepareOnScreen(bool ours) {
    endTheRun();
    endOnScreen(g_onScreen, g_onScreenIsOurs);
    screen().start();
    Frame& frame = g_screenFrames[ours ? 0 : 1];
    if (!frame.empty()) return;
    std::unique_ptr<QProcess> p = startOnScreen(ours);
    frame = screen().settle(*p);
    endOnScreen(p, ours);
    if (ours && frame.width < Window1::DesignWidth)
        benchinventory::die(QStringLiteral("the program settled on a window narrower than its main window"));
}

void launchOnScreen(bool ours) {
    g_onScreen = startOnScreen(ours);
    g_onScreenIsOurs = ours;
    screen().waitFor(*g_onScreen, g_screenFrames[ours ? 0 : 1], &g_screenHold);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    if (argc > 1 && std::strncmp(argv[1], "--launch=", 9) == 0) {
        // HOME and the other folders are the benchmark's, as it set them.
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tarvelo"));
        return launched(argv[1] + 9);
    }
    benchinventory::chooseBackend(argc, argv);
    QTemporaryDir home;
    if (!bench::startsOnTheFileIn(home, "bench_start")) return 0;
    QApplication app(argc, argv);
    // The program's folders, which the built program started on a screen finds.
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    prefs::setCredentialService(QStringLiteral("Tarvelo-bench-start"));
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    installStartRoad();

    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    installAsTheUsersFile();

    // A first start and its orderly end, as a user's start follows one;
    // then the start once more, noting what it sends.
    App.applyStartValues();
    start();
    endTheRun();
    std::vector<bench::Sent> sent;
    singleUserConnectionMaker() = [] {
        return std::make_shared<bench::Recording<trvdb::SqliteConnection>>();
    };
    bench::recordInto = &sent;
    App.applyStartValues();
    start();
    bench::recordInto = nullptr;
    const int rows = Window1::get()->ListeListBox1->listCount();
    const bool checkedWhole = std::any_of(sent.begin(), sent.end(), [](const bench::Sent& s) {
        return s.sql.contains(QLatin1String("quick_check"));
    });
    std::fprintf(stderr, "the start sent %zu statements (%s), listed %d gauges, showed %s\n", sent.size(),
                 checkedWhole ? "the file's whole check among them" : "no whole check of the file", rows,
                 qPrintable(Window1::get()->EditierenEditField1->text()));
    if (!responder.shown.empty())
        std::fprintf(stderr, "the start showed \"%s\"\n", qPrintable(responder.shown.front().text));
    makeBareList();
    LaunchPlan plan;
    {
        const controls::ListBox& listBox = *Window1::get()->ListeListBox1;
        for (int c = gaugelist::Ident; c < gaugelist::Ident + 4; ++c) {
            plan.headings << listBox.heading(c);
            plan.widths << listBox.treeWidget()->columnWidth(c);
        }
        plan.size = listBox.treeWidget()->size();
    }
    endTheRun();

    bench::Bare bare;
    const std::size_t list = listStatementOf(bare, sent, rows);
    bench::Runner runner;
    bench::Step step{"start to the painted list", start,
                     [&bare, &sent, list] { bareStart(bare, sent, list); }, 1, endTheRun};
    step.barePainted = [] { return g_bareList->viewport(); };
    step.barePrepare = [] { bench::dropBareCrashGuard(databaseFile()); };
    runner.add(std::move(step));
    plan.sent = sent;
    plan.list = qint64(list);
    writePlan(plan);
    bench::Step launchStep{"launch to the painted list", [] { launch("ours"); }, [] { launch("bare"); }, 1};
    launchStep.ownHold = [] { return g_launchHold; };
    // The file is free for the launched process: no start of this one holds it.
    launchStep.prepare = endTheRun;
    launchStep.barePrepare = endTheRun;
    launchStep.after = endLaunched;
    runner.add(std::move(launchStep));
    // The same on a screen, as a user waits for it: the built program and the
    // bare client, each in a process of its own on an X server, timed until
    // the window shows what its launch ends on; the program's own ping
    // answers give its longest hold. Each launch is ended in order after it,
    // untimed.
    if (Screen::available()) {
        bench::Step onScreen{"launch to the painted list, on a screen", [] { launchOnScreen(true); },
                             [] { launchOnScreen(false); }, 1};
        onScreen.prepare = [] { prepareOnScreen(true); };
        onScreen.barePrepare = [] { prepareOnScreen(false); };
        onScreen.after = [] { endOnScreen(g_onScreen, g_onScreenIsOurs); };
        onScreen.ownHold = [] { return g_screenHold; };
        runner.add(std::move(onScreen));
    } else {
        std::fprintf(stderr, "bench_start: no Xvfb, so no launch on a screen\n");
    }
    runner.run(argc, argv);
    endLaunched();
    endOnScreen(g_onScreen, g_onScreenIsOurs);
    g_screen.reset();
    endTheRun();
    bench::dropBareCrashGuard(databaseFile());
    g_bareList.reset();
    return 0;
}
