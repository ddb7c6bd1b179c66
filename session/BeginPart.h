#pragma once
// Beginning a part from the start window's "Begin Exam" buttons: the start
// time, the decimal-separator notice, the exam window on the part's first
// question, the start window hidden.

#include <QString>

namespace BeginPart {

inline const QString kDecimalNotice = QStringLiteral(
    "Please use your normal decimal separator when answering questions.  For example, if normally you use the "
    "character \".\" for your decimal, then use the \".\"  character when answering questions on the exam.  If "
    "normally you use the character \",\"  for your decimal, then use the \",\"  character when answering questions "
    "on the exam.");
// Each followed by the support address and " for assistance.".
inline const QString kStartTimeText
    = QStringLiteral("There was a problem recording the start time of your exam. Please contact ");
inline const QString kRowsText
    = QStringLiteral("There was a problem reading the questions for your exam. Please contact ");
inline const QString kAssistanceText = QStringLiteral(" for assistance.");
// After the start-time message: the part did not open.
inline const QString kNotBegunText
    = QStringLiteral(" Your exam has not begun and no time has been counted. Please press \"Begin Exam\" again.");

// Begins part 1 or 2. When its start cannot be recorded (the time stamp and
// the progress row), the message is shown and the start window stays:
// answers false. When the part's rows cannot be read, or there are
// none, the message is shown, the exam window closes again, App.ktQuit and
// App.exam_Part are put back and the start window stays: answers false.
// A part begun in an earlier run and not marked is continued instead: its
// start stamp stays, its stored answers come back into App.AnswerArray and
// the exam window's clock starts with the time used since its first start.
bool begin(int part);

} // namespace BeginPart
