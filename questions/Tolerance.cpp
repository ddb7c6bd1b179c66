#include "questions/Tolerance.h"

#include "questions/CurrentQuestion.h"
#include "questions/Templates.h"

namespace Tolerance {

bool ToleranceQuestion()
{
    CurrentQuestion& q = questions::current();
    q.answerSt = QStringLiteral("0.01");
    q.AnswCorr1 = QStringLiteral("10");
    q.AnswCorr2 = QStringLiteral("0.01");
    q.question = Templates::source(Templates::Template::ToleranceBeam);
    q.File1 = QStringLiteral("none");
    q.File2 = QStringLiteral("none");
    q.q_type = QStringLiteral("Tolerance");
    q.Subcat = QStringLiteral("Tolerance");
    return true;
}

} // namespace Tolerance
