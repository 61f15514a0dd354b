#pragma once

// One user of either program on the single-user file, run as a process of
// its own: the test writes one command a line, the user answers each with
// lines of its own (see FileLifeTest.cpp).
#include "controls/Dialogs.h"
#include "core/StatementGroup.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/ShownGauge.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace fileuser {

inline std::string nextLine() {
    std::string line;
    if (!std::getline(std::cin, line)) return "end";
    return line;
}

inline void say(const QString& line) {
    QString one = line;
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\n", one.toUtf8().constData());
    std::fflush(stdout);
}

// The user at the boxes: a question is told with its buttons and waits for
// the test's "answer N" (left open as long as the test likes); every other
// box is told and answered with its default.
class User : public controls::DialogResponder {
  public:
    QVariant respond(const controls::DialogRequest& request) override {
        if (request.kind == controls::DialogKind::Question && request.caution) {
            say(QStringLiteral("asked\t") + request.buttons.join(QLatin1Char(',')) + QLatin1Char('\t') +
                request.text + QLatin1Char(' ') + request.explanation);
            const std::string answer = nextLine();
            if (answer.rfind("answer ", 0) == 0) return std::stoi(answer.substr(7));
            return request.cancelButton >= 0 ? request.cancelButton : 0;
        }
        // Held: the box stands until the test's next line.
        if (holdBoxes) {
            say(QStringLiteral("held\t") + request.text);
            nextLine();
            return request.defaultButton;
        }
        say(QStringLiteral("box\t") + request.text);
        return request.defaultButton;
    }
    bool holdBoxes = false;
};

// Takes gauge n (ident "G-n") to "Extern" or back from it through the
// program's own transaction, stopped at the seam between its reads and its
// writes: "seam" is told there, and the group goes on once the test says
// "go". True when it stood.
inline bool moveGauge(int n, bool toExtern) {
    bool seamed = false;
    StatementGroup::beforeWrites() = [&seamed] {
        if (seamed) return;
        seamed = true;
        say(QStringLiteral("seam"));
        nextLine();
    };
    const transactions::ShownGauge gauge{n, QStringLiteral("G-%1").arg(n), {}, {}};
    const bool stood = toExtern ? AddVorgangNachExtern(gauge) : AddVorgangVonExtern(gauge);
    StatementGroup::beforeWrites() = {};
    return stood;
}

// Reads commands until "end" or the end of the input: "start" runs the
// program's start road (prints "started 0" when the file is open, "started
// 1" when not, after "ends" when the start ended the program), "book N" saves row N on the program's own
// connection and prints "booked N" once it is committed ("unbooked N" when refused), "nach N" and "von N"
// take gauge N to "Extern" and back (moveGauge) and print "moved 1" when it stood ("moved 0" when not),
// "hold" has every later box other than a question stand until the next line ("held\t<text>" told),
// "end" ends the program in order and prints "ended".
inline int serve(const std::function<int()>& start, const std::function<bool(int)>& book,
                 const std::function<void()>& end, const std::function<bool()>& ends) {
    User user;
    controls::setDialogResponder(&user);
    bool open = false;
    for (;;) {
        const std::string line = nextLine();
        if (line == "start") {
            open = start() == 0;
            if (ends()) say(QStringLiteral("ends"));
            say(QStringLiteral("started %1").arg(open ? 0 : 1));
        } else if (line.rfind("book ", 0) == 0) {
            const int n = std::stoi(line.substr(5));
            const bool booked = open && book(n);
            say((booked ? QStringLiteral("booked %1") : QStringLiteral("unbooked %1")).arg(n));
        } else if (line.rfind("nach ", 0) == 0 || line.rfind("von ", 0) == 0) {
            const bool toExtern = line[0] == 'n';
            const int n = std::stoi(line.substr(toExtern ? 5 : 4));
            say(QStringLiteral("moved %1").arg(open && moveGauge(n, toExtern) ? 1 : 0));
        } else if (line == "hold") {
            user.holdBoxes = true;
        } else if (line == "end") {
            if (open) end();
            say(QStringLiteral("ended"));
            return 0;
        }
    }
}

} // namespace fileuser
