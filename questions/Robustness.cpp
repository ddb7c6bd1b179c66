#include "questions/Robustness.h"

#include "questions/CurrentQuestion.h"
#include "questions/Templates.h"

namespace Robustness {

bool RobustnessQuestion()
{
    CurrentQuestion& q = questions::current();
    q.question = Templates::source(Templates::Template::RobustQuadratic);
    q.answerSt = QStringLiteral("1");
    q.File1 = QStringLiteral("none");
    q.File2 = QStringLiteral("none");
    q.q_type = QStringLiteral("Robust");
    q.Subcat = QStringLiteral("Robust");
    q.AnswCorr1 = QStringLiteral("1");
    q.AnswCorr2 = QStringLiteral("2");
    return true;
}

} // namespace Robustness
