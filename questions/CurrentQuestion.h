#pragma once
// The current-question fields: one generated question on its way from a
// generator to the exam builder. The application object derives from this
// record, so App.question and the rest keep their names; a generator needs
// only this header.

#include <QString>

struct CurrentQuestion {
    QString q_type; // question type: decides display, recording and marking
    QString Subcat; // generator tag
    QString File1; // first data list as data-table text, or "none"
    QString File2; // second data list, or "none"
    QString question; // plain text; the builder wraps it in RTF
    QString answerSt; // correct answer as text
    QString AnswCorr1; // correct values of a four-box answer, boxes A to D
    QString AnswCorr2;
    QString AnswCorr3;
    QString AnswCorr4;
};

namespace questions {

// The record the generators fill: the application object's while the
// program runs (it registers itself), a record of this module's own before.
CurrentQuestion& current();
void setCurrent(CurrentQuestion* record);

} // namespace questions
