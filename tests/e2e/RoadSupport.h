#pragma once
// What the end-to-end tests share: the real windows on the test platform, a
// copy of the shipped exam database, a helper that answers the modal notices
// the real windows show, the rows of a part as a candidate would meet them,
// entering an answer through the exam window's widgets, and a reader of the
// results code that knows only the results site's values.

#include "app/App.h"
#include "app/ExamWindowView.h"
#include "app/Shell.h"
#include "platform/Database.h"
#include "platform/ModuleState.h"
#include "platform/Settings.h"
#include "platform/testing/TestPlatform.h"
#include "windows/app/MenuBar1.h"
#include "windows/app/WindowShell.h"
#include "windows/exam/wndDOEmain.h"
#include "windows/start/wnd_start.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <array>
#include <cmath>
#include <map>

namespace road {

inline QString dbFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("VLQ_Zov_Ivizi_rade19.cfg"));
}

// The shipped key, read from the shipped settings file beside the database.
inline QByteArray shippedKey(const QString& settingsFile)
{
    platform::Settings shipped;
    if (!platform::loadSettings(QFileInfo(settingsFile).absolutePath(), &shipped))
        qFatal("cannot read %s", qPrintable(settingsFile));
    return shipped.databaseKey;
}

inline void useKey(const QByteArray& key)
{
    platform::Settings s = platform::settings();
    s.databaseKey = key;
    platform::setSettings(s);
}

inline std::unique_ptr<platform::Database> inspect(const QString& path, const QByteArray& key)
{
    auto db = std::make_unique<platform::Database>();
    if (!db->open(path, key))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db->lastError()));
    return db;
}

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A program start as main() makes it, on the test platform: the real
// windows, the application object and every module as a new process has them.
inline void startProgram(const QByteArray& key)
{
    if (wndDOEmain::existing())
        wndDOEmain::closeInstance();
    delete wnd_start::instance();
    flushDeletes();
    App.reset();
    examWindowState() = ExamWindowState();
    platform::resetModules();
    useKey(key);
    MenuBar1::instance();
    wnd_start::instance()->show();
    App.Event_Open();
}

// The real windows; the end of the program is noted instead of ending the
// event loop of the test process, which would leave every later modal
// window's loop ending at once.
class RoadShell : public WindowShell {
public:
    void endProgram(int exitCode) override { ended << exitCode; }
    QList<int> ended;
};

// Answers every modal window the real windows open (the build's notice, the
// client firm's notice) with its default button, noting its title.
class ModalAnswerer : public QObject {
public:
    ModalAnswerer()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }
    QStringList titles;

private:
    void answer()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        titles << w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            if (b) {
                b->click();
                return;
            }
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
    QTimer timer_;
};

// One row of a part with what decides its answer.
struct Row {
    qint64 recno = 0;
    QString type;
    QString correct;
    QString subcat;
    std::array<QString, 4> corr;
    QString fctr;
    QString fctr2;
};

// The rows in the order a candidate meets them.
inline QList<Row> readRows(platform::Database& db, const QString& table)
{
    platform::RecordSet rs;
    if (!db.select(QStringLiteral("select * from %1 order by QuestionOrder, RecNo").arg(table), &rs))
        qFatal("cannot read %s: %s", qPrintable(table), qPrintable(db.lastError()));
    QList<Row> out;
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        r.recno = rs.integer(QStringLiteral("RecNo"));
        r.type = rs.text(QStringLiteral("QuestionType"));
        r.correct = rs.text(QStringLiteral("Correct_Answer"));
        r.subcat = rs.text(QStringLiteral("Subcat"));
        for (int k = 0; k < 4; ++k)
            r.corr[std::size_t(k)] = rs.text(QStringLiteral("AnswCorr%1").arg(k + 1));
        if (rs.hasField(QStringLiteral("fctr"))) {
            r.fctr = rs.text(QStringLiteral("fctr"));
            r.fctr2 = rs.text(QStringLiteral("fctr2"));
        }
        out << r;
    }
    return out;
}

inline bool sameType(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

inline bool isNumber(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

inline double num(const QString& s) { return s.trimmed().toDouble(); }

// Text for a number the test makes up (plain '.' notation).
inline QString txt(double x) { return QString::number(x, 'g', 10); }

// A letter A to D other than the one given.
inline QString otherLetter(const QString& letter)
{
    const QChar c = letter.isEmpty() ? QChar(u'A') : letter.at(0).toUpper();
    return c == QLatin1Char('A') ? QStringLiteral("B") : QStringLiteral("A");
}

// What was entered for a question: the cells of its row that must hold it
// (column name, text) and the mark the marking rules give it.
struct Entered {
    QList<std::pair<QString, QString>> cells;
    int mark = 0;
    QString describe() const
    {
        QStringList parts;
        for (const auto& [c, v] : cells)
            parts << c + QLatin1Char('=') + v;
        return parts.join(QLatin1Char(';'));
    }
};

inline void type(QLineEdit* field, const QString& text)
{
    field->clear();
    QTest::keyClicks(field, text);
}

// Ticks the boxes of the letters (and clears the others) by clicking them.
inline bool tick(wndDOEmain* w, const QString& letters)
{
    for (int k = 0; k < 7; ++k) {
        QCheckBox* cb = w->cbAnswer[std::size_t(k)];
        const bool want = letters.contains(QChar(u'A' + k), Qt::CaseInsensitive);
        if (cb->isChecked() != want) {
            if (!cb->isVisibleTo(w))
                return false;
            cb->click();
        }
    }
    return true;
}

// "@" and the letters in box order, as the ticks are recorded.
inline QString ticks(const QString& letters)
{
    QString s = QStringLiteral("@");
    for (int k = 0; k < 7; ++k)
        if (letters.contains(QChar(u'A' + k), Qt::CaseInsensitive))
            s += QChar(u'A' + k);
    return s;
}

// The letters of the first visible box that is not in the answer given.
inline QString otherBox(wndDOEmain* w, const QString& answer)
{
    for (int k = 0; k < 7; ++k) {
        const QChar letter(u'A' + k);
        if (w->cbAnswer[std::size_t(k)]->isVisibleTo(w) && !answer.contains(letter, Qt::CaseInsensitive))
            return QString(letter);
    }
    return {};
}

// Enters a right or a wrong answer for the row on screen through the exam
// window's widgets, as a candidate would, and says what must be recorded and
// what mark it earns. part is 1 or 2. variant varies the wrong numbers so a
// later answer differs from an earlier one. A question the window cannot be
// answered on fails with a message in *problem.
inline Entered enter(wndDOEmain* w, const Row& r, bool right, int part, int variant, QString* problem)
{
    Entered e;
    const bool answerBox = w->gbAnswer->isVisibleTo(w);
    const bool checkBoxes = w->gbCheckBox->isVisibleTo(w);
    const double shift = 1 + variant;

    if (sameType(r.type, "DOE1")) {
        // The letters of the two active factors.
        const QString letters = r.correct.mid(1);
        const QString ticked = right ? letters : otherBox(w, letters);
        if (!checkBoxes || !tick(w, ticked)) {
            *problem = QStringLiteral("the screening boxes cannot be ticked");
            return e;
        }
        // A run of the experiment at the settings shown.
        for (int k = 0; k < 7; ++k)
            type(w->txtInputs[std::size_t(k)], QString::number((k + variant) % 5));
        QTest::mouseClick(w->cmdCompute, Qt::LeftButton);
        for (int k = 0; k < 7; ++k)
            e.cells << std::pair{QStringLiteral("Answ%1").arg(k + 1), QString::number((k + variant) % 5)};
        e.cells << std::pair{QStringLiteral("Answer"), ticks(ticked)};
        e.mark = right ? 1 : 0;
        return e;
    }
    if (sameType(r.type, "DOE2")) {
        // The optimum levels of the two active factors, or the far corner.
        const int i1 = r.fctr.isEmpty() ? -1 : r.fctr.at(0).unicode() - u'A';
        const int i2 = r.fctr2.isEmpty() ? -1 : r.fctr2.at(0).unicode() - u'A';
        if (i1 < 0 || i1 > 2 || i2 < 3 || i2 > 5 || !isNumber(r.corr[0]) || !isNumber(r.corr[1])) {
            *problem = QStringLiteral("the experiment row names no factors: %1 %2").arg(r.fctr, r.fctr2);
            return e;
        }
        std::array<QString, 7> levels;
        levels.fill(QStringLiteral("0"));
        levels[std::size_t(i1)] = right ? r.corr[0] : QString::number(num(r.corr[0]) > 0 ? -50 : 50);
        levels[std::size_t(i2)] = right ? r.corr[1] : QString::number(num(r.corr[1]) > 0 ? -50 : 50);
        for (int k = 0; k < 7; ++k) {
            type(w->txtInputs[std::size_t(k)], levels[std::size_t(k)]);
            e.cells << std::pair{QStringLiteral("Answ%1").arg(k + 1), levels[std::size_t(k)]};
        }
        const int runs = w->lboxOutPut->rowCount();
        QTest::mouseClick(w->cmdCompute, Qt::LeftButton);
        if (w->lboxOutPut->rowCount() != runs + 1) {
            *problem = QStringLiteral("the experiment made no run");
            return e;
        }
        // The settings are stored with the response; the response is what
        // the program computes, so it is not listed here.
        // The response at the settings: near the optimum, or more than 500
        // below it at a corner 50 from it in both factors.
        e.mark = right ? 1 : 0;
        return e;
    }
    if (sameType(r.type, "Robust")) {
        const QString t = right ? r.corr[0] : txt(num(r.corr[0]) + 10 + shift);
        const QString p = right ? r.corr[1] : txt(num(r.corr[1]) + 10 + shift);
        type(w->tfAnswerA, t);
        type(w->tfAnswerB, p);
        e.cells << std::pair{QStringLiteral("Answ1"), t} << std::pair{QStringLiteral("Answ2"), p};
        e.mark = right ? 1 : 0;
        return e;
    }
    if (sameType(r.type, "Lean") || sameType(r.type, "LDPMO")) {
        QLineEdit* boxes[] = {w->tfAnswerA, w->tfAnswerB, w->tfAnswerC, w->tfAnswerD};
        for (int k = 0; k < 4; ++k) {
            const QString& c = r.corr[std::size_t(k)];
            if (!isNumber(c)) {
                *problem = QStringLiteral("box %1 has no numeric answer: '%2'").arg(k + 1).arg(c);
                return e;
            }
            const QString v = right ? c : txt(2 * std::fabs(num(c)) + shift);
            type(boxes[k], v);
            e.cells << std::pair{QStringLiteral("Answ%1").arg(k + 1), v};
        }
        e.mark = right ? 4 : 0;
        return e;
    }
    if (sameType(r.type, "BS")) {
        const QString v = right ? r.correct : otherLetter(r.correct);
        type(w->tfAnswerA, v);
        e.cells << std::pair{QStringLiteral("Answer"), v.left(1)};
        e.mark = right ? 1 : 0;
        return e;
    }
    if (checkBoxes && !answerBox) {
        if (!r.correct.startsWith(QLatin1Char('@'))) {
            *problem = QStringLiteral("check boxes for the answer '%1'").arg(r.correct);
            return e;
        }
        const QString letters = r.correct.mid(1);
        const QString ticked = right ? letters : otherBox(w, letters);
        if (!tick(w, ticked)) {
            *problem = QStringLiteral("the boxes of '%1' cannot all be ticked").arg(r.correct);
            return e;
        }
        e.cells << std::pair{QStringLiteral("Answer"), ticks(ticked)};
        e.mark = right ? 1 : 0;
        return e;
    }
    if (!answerBox) {
        *problem = QStringLiteral("no answer field for a question of type %1").arg(r.type);
        return e;
    }

    QString v;
    if (sameType(r.type, "Tolerance")) {
        if (!isNumber(r.corr[0]) || !isNumber(r.corr[1])) {
            *problem = QStringLiteral("the tolerance row holds no numbers");
            return e;
        }
        v = right ? r.corr[0] : txt(std::fabs(num(r.corr[0])) + std::fabs(num(r.corr[1])) + shift);
    } else if (isNumber(r.correct)) {
        const double c = num(r.correct);
        if (right)
            v = r.correct;
        else if (part == 2)
            v = txt(2 * std::fabs(c) + shift); // compared by magnitude
        else if (sameType(r.subcat, "ht_2variances"))
            v = txt(1000 + 3 * std::fabs(c) + shift); // neither the ratio nor its reciprocal
        else
            v = txt(c + std::fabs(c) + shift);
    } else if (r.correct.startsWith(QLatin1Char('@'))) {
        v = right ? r.correct : QStringLiteral("@") + (r.correct.contains(QLatin1Char('A')) ? "B" : "A");
    } else if (r.correct.size() == 1) {
        v = right ? r.correct : otherLetter(r.correct);
    } else {
        *problem = QStringLiteral("no way to answer '%1' (type %2)").arg(r.correct, r.type);
        return e;
    }
    type(w->tfAnswerA, v);
    e.cells << std::pair{QStringLiteral("Answer"), v};
    e.mark = right ? (part == 2 && sameType(r.type, "PM") ? 4 : 1) : 0;
    return e;
}

// What the exam window shows for the row on screen, in the columns enter()
// names for it (a "DOE2" response is not on the window: only its settings).
inline QList<std::pair<QString, QString>> shown(wndDOEmain* w, const Row& r)
{
    QList<std::pair<QString, QString>> cells;
    const auto boxes = [w] {
        QString s = QStringLiteral("@");
        for (int k = 0; k < 7; ++k)
            if (w->cbAnswer[std::size_t(k)]->isChecked())
                s += QChar(u'A' + k);
        return s;
    };
    if (sameType(r.type, "DOE1") || sameType(r.type, "DOE2")) {
        for (int k = 0; k < 7; ++k)
            cells << std::pair{QStringLiteral("Answ%1").arg(k + 1), w->txtInputs[std::size_t(k)]->text()};
        if (sameType(r.type, "DOE1"))
            cells << std::pair{QStringLiteral("Answer"), boxes()};
    } else if (sameType(r.type, "Robust")) {
        cells << std::pair{QStringLiteral("Answ1"), w->tfAnswerA->text()}
              << std::pair{QStringLiteral("Answ2"), w->tfAnswerB->text()};
    } else if (sameType(r.type, "Lean") || sameType(r.type, "LDPMO")) {
        QLineEdit* fields[] = {w->tfAnswerA, w->tfAnswerB, w->tfAnswerC, w->tfAnswerD};
        for (int k = 0; k < 4; ++k)
            cells << std::pair{QStringLiteral("Answ%1").arg(k + 1), fields[k]->text()};
    } else if (w->gbCheckBox->isVisibleTo(w) && !w->gbAnswer->isVisibleTo(w)) {
        cells << std::pair{QStringLiteral("Answer"), boxes()};
    } else {
        cells << std::pair{QStringLiteral("Answer"), w->tfAnswerA->text()};
    }
    return cells;
}

// Where the answer array's cells of a row are stored, by question type.
inline QList<std::pair<int, QString>> storedCells(const QString& type)
{
    QList<std::pair<int, QString>> at;
    const auto answ = [](int n) { return QStringLiteral("Answ%1").arg(n); };
    if (sameType(type, "Lean") || sameType(type, "LDPMO")) {
        for (int k = 0; k < 4; ++k)
            at << std::pair{k, answ(k + 1)};
    } else if (sameType(type, "Robust")) {
        at << std::pair{0, answ(1)} << std::pair{1, answ(2)};
    } else if (sameType(type, "DOE1") || sameType(type, "DOE2")) {
        for (int k = 0; k < 7; ++k)
            at << std::pair{k, answ(k + 1)};
        at << std::pair{7, QStringLiteral("Answer")};
    } else {
        at << std::pair{0, QStringLiteral("Answer")};
    }
    return at;
}

// The answer array of a part just continued against what its table holds;
// empty when every stored answer is back in its cells.
inline QString readBackProblem(platform::Database& db, const QString& table, const QList<Row>& rows)
{
    if (qsizetype(App.AnswerArray.size()) != rows.size() + 1)
        return QStringLiteral("the answer array has %1 rows for %2 questions")
            .arg(App.AnswerArray.size())
            .arg(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        platform::RecordSet rs;
        if (!db.select(QStringLiteral("select * from %1 where RecNo = ?").arg(table), &rs, {rows[i].recno}))
            return db.lastError();
        for (const auto& [cell, column] : storedCells(rows[i].type)) {
            const QString held = App.AnswerArray[std::size_t(i + 1)][std::size_t(cell)];
            if (held != rs.text(column))
                return QStringLiteral("question %1 (row %2, %3): cell %4 holds '%5', %6 holds '%7'")
                    .arg(i + 1)
                    .arg(rows[i].recno)
                    .arg(rows[i].type)
                    .arg(cell)
                    .arg(held, column, rs.text(column));
        }
    }
    return {};
}

// ---- the results code, read with the results site's values only ----------------

struct Decoded {
    int key = -1;
    int step = -1;
    QString codeST; // four digits
    QList<qint64> sums; // entries 1 to 15
    QString date; // yyyymmdd
    QString error;
};

inline Decoded decode(const QString& code)
{
    constexpr int kBase = 66, kTimes = 2, kLess = 74, kMirror = 155;
    Decoded d;
    if (code.size() <= 35) {
        d.error = QStringLiteral("too short");
        return d;
    }
    std::array<qint64, 36> v{};
    qint64 total = 0;
    for (int p = 1; p <= 35; ++p)
        total += v[std::size_t(p)] = code.at(p - 1).unicode();
    if (code.mid(35) != QString::number(total)) {
        d.error = QStringLiteral("check sum %1, the values add up to %2").arg(code.mid(35)).arg(total);
        return d;
    }
    const qint64 offset = (v[1] + kLess) / kTimes;
    d.key = int(offset - kBase);
    d.step = int(v[2] - offset);
    if ((v[1] + kLess) % kTimes != 0 || d.key < 0 || d.key > 9 || d.step < 2 || d.step > 6) {
        d.error = QStringLiteral("key %1, step %2").arg(d.key).arg(d.step);
        return d;
    }
    for (int p = 3; p <= 35; p += d.step)
        v[std::size_t(p)] = kMirror - v[std::size_t(p)];
    for (int p = 3; p <= 6; ++p)
        d.codeST += QString::number(v[std::size_t(p)] - offset);
    for (int p = 10; p <= 24; ++p)
        d.sums << v[std::size_t(p)] - offset;
    for (int p = 25; p <= 32; ++p)
        d.date += QString::number(v[std::size_t(p)] - offset);
    return d;
}

} // namespace road
