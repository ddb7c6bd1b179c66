#pragma once
// The road of one exam on the real windows, for the benchmarks.

#include <QString>

class wnd_start;
class wndDOEmain;

namespace bench {

// The road of one exam as the candidate walks it, on the real windows and a
// copy of the shipped exam database: the platform doubles stand in for the
// message boxes (answered from a queue), the clock (standing still, so the
// exam timer never runs out) and the desktop's folders. The modal notices of
// the build are answered at once. Needs a QApplication; one road at a time.
class ExamRoad {
public:
    // resources: the build's resource folder (the shipped exam database and
    // settings), found by each program from its own binary: the programs on
    // this road lie in different folders.
    explicit ExamRoad(const QString& resources);
    ~ExamRoad();
    ExamRoad(const ExamRoad&) = delete;
    ExamRoad& operator=(const ExamRoad&) = delete;

    // As the program starts: the start window shown and its Open event.
    wnd_start* open();
    // The system check, then the exam code for the exam type and part (1
    // builds the exam, 2 returns for Part 2). Answers false, with the reason
    // on stderr, when the start window does not offer the part afterwards.
    bool enterCode(const QString& examType, int part);
    // "Begin Exam" of the part; the exam window on its first question, or
    // nullptr.
    wndDOEmain* begin(int part);
    // Types an answer into whatever the window shows for its question; n
    // varies the answer.
    static void typeAnswer(wndDOEmain& w, int n);
    // "Exit Exam", answered "Exit Exam": the part is marked and the run ends.
    void leave();
    // The next run of the program on the same files: the windows closed, the
    // application object fresh.
    void restart();
    // The rows of the part on the exam window.
    int questions() const;
    // The rows of the part's table holding an answer, as a second connection
    // sees the file: what has been committed.
    int committedAnswers(int part) const;

    struct Private;

private:
    Private* d;
};

} // namespace bench
