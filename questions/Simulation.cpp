#include "questions/Simulation.h"

#include "questions/CurrentQuestion.h"
#include "questions/Templates.h"

namespace Simulation {

bool SimulationQuestion()
{
    CurrentQuestion& q = questions::current();
    q.question = Templates::source(Templates::Template::SimulationPower);
    q.answerSt = QStringLiteral("0.1");
    q.File1 = QStringLiteral("none");
    q.File2 = QStringLiteral("none");
    q.q_type = QStringLiteral("COMRNvar");
    q.Subcat = QStringLiteral("COMRNvar");
    return false;
}

} // namespace Simulation
