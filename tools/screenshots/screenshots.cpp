// Pictures of the real windows, made offscreen on a copy of the shipped exam
// database (the road of one exam that the benchmarks walk). Run by
// scripts/screenshots.sh:
//   QT_QPA_PLATFORM=offscreen screenshots <folder> [picture...]
// Pictures, each a PNG named after it:
//   start-window   the start window as the program opens
//   exam-question  a question of Part 1 of VLQdmaic with its data list
//   bs-question    a drawn multiple-choice question ("BS")
//   sme-question   a question of an SME exam (KDH_SME3)
//   doe2-sheet     a "DOE2" question of Part 2 with five runs computed
//   exit-question  the exit question the "Exit Exam" button asks
// Without names it makes the two of the README.

#include "ExamRoad.h"
#include "app/App.h"
#include "app/ExamWindowView.h"
#include "platform/Platform.h"
#include "platform/testing/FromBinary.h"
#include "platform/widgets/WidgetDialogs.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>

namespace {

QDir out;

// The road with the shipped pictures beside its database, as the program
// finds them in its resource folder: the start window's logo, the
// value-stream map.
class Road : public bench::ExamRoad {
public:
    Road()
        : ExamRoad(platform::testing::fromBinary(VLQ_RESOURCE_DIR))
    {
        const QDir shipped(platform::testing::fromBinary(VLQ_RESOURCE_DIR));
        const QDir resources(platform::desktop().resourceFolder());
        for (const QString& name : shipped.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            if (!QFile::copy(shipped.filePath(name), resources.filePath(name)))
                qFatal("cannot copy the picture %s", qPrintable(name));
        }
    }
};

bool save(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    const QString file = out.filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Moves on until the question shown passes the test; false after a round.
bool moveTo(wndDOEmain* w, const std::function<bool(wndDOEmain*)>& wanted)
{
    for (int i = 0; i <= examWindowState().RecNoMax; ++i) {
        if (wanted(w))
            return true;
        w->btnNext->click();
    }
    return false;
}

bool typeIs(const wndDOEmain* w, const char* type)
{
    return w->QuestionType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

bool startWindow()
{
    Road road;
    return save(road.open(), QStringLiteral("start-window"));
}

// Part 1 of an exam, on its first question that passes the test.
bool partOne(const QString& examType, const std::function<bool(wndDOEmain*)>& wanted, const QString& name,
    const std::function<bool(wndDOEmain*)>& then = {})
{
    Road road;
    road.open();
    wndDOEmain* w = road.enterCode(examType, 1) ? road.begin(1) : nullptr;
    if (!w || !moveTo(w, wanted)) {
        std::fprintf(stderr, "%s: no such question in %s\n", qPrintable(name), qPrintable(examType));
        return false;
    }
    // One tick of the exam timer shows the time left.
    w->ktTimer_Action();
    return (!then || then(w)) && save(w, name);
}

bool doe2Sheet()
{
    Road road;
    road.open();
    // Part 2 is sat in a second run of the program, once Part 1 is marked.
    if (!road.enterCode(QStringLiteral("VLQdmaic"), 1) || !road.begin(1))
        return false;
    road.leave();
    road.restart();
    road.open();
    wndDOEmain* w = road.enterCode(QStringLiteral("VLQdmaic"), 2) ? road.begin(2) : nullptr;
    if (!w || !moveTo(w, [](wndDOEmain* x) { return typeIs(x, "DOE2"); }))
        return false;
    const QStringList active{w->doe2_f1, w->doe2_f2};
    const double runs[5][2] = {{-37.5, 12.25}, {-12.75, -41}, {0, 0}, {18.125, 33.5}, {44.5, -7.375}};
    for (const auto& run : runs) {
        for (int k = 0; k < 7; ++k) {
            const QString letter(QChar(u'A' + k));
            const int at = active.indexOf(letter);
            w->txtInputs[std::size_t(k)]->setText(at < 0 ? QStringLiteral("0") : QString::number(run[at]));
        }
        w->cmdCompute->click();
    }
    w->ktTimer_Action();
    return w->lboxOutPut->rowCount() == 5 && save(w, QStringLiteral("doe2-sheet"));
}

// The real question box, grabbed while it waits for its answer, then cancelled.
bool exitQuestion()
{
    Road road;
    road.open();
    wndDOEmain* w = road.enterCode(QStringLiteral("VLQdmaic"), 1) ? road.begin(1) : nullptr;
    if (!w)
        return false;
    platform::WidgetDialogs real;
    platform::Dialogs* fake = platform::setDialogs(&real);
    bool saved = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        saved = save(box, QStringLiteral("exit-question"));
        box->reject();
    });
    w->btnStop->click();
    platform::setDialogs(fake);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VLQ Exam"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots <folder> [picture...]\n");
        return 2;
    }
    out = QDir(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    QStringList names;
    for (int i = 2; i < argc; ++i)
        names << QString::fromLocal8Bit(argv[i]);
    if (names.isEmpty())
        names = QStringList{"start-window", "exam-question"};

    const std::map<QString, std::function<bool()>> pictures{
        {"start-window", startWindow},
        {"exam-question",
            [] {
                return partOne(
                    QStringLiteral("VLQdmaic"), [](wndDOEmain* w) { return !w->lbFile->isHidden(); },
                    QStringLiteral("exam-question"));
            }},
        {"bs-question",
            [] {
                return partOne(
                    QStringLiteral("VLQdmaic"), [](wndDOEmain* w) { return typeIs(w, "BS"); },
                    QStringLiteral("bs-question"),
                    [](wndDOEmain* w) {
                        w->tfAnswerA->setText(QStringLiteral("B"));
                        return true;
                    });
            }},
        {"sme-question",
            [] {
                return partOne(
                    QStringLiteral("KDH_SME3"), [](wndDOEmain*) { return true; }, QStringLiteral("sme-question"));
            }},
        {"doe2-sheet", doe2Sheet},
        {"exit-question", exitQuestion},
    };
    for (const QString& name : names) {
        const auto it = pictures.find(name);
        if (it == pictures.end()) {
            std::fprintf(stderr, "no picture %s\n", qPrintable(name));
            return 2;
        }
        if (!it->second())
            return 1;
    }
    return 0;
}
