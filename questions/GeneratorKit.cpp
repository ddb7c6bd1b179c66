#include "questions/GeneratorKit.h"

#include "platform/Text.h"

namespace questions {

Question::Question(const QString& qType, const QString& subcat)
    : q(current())
{
    gen.RandomizeSeed();
    q.q_type = qType;
    q.Subcat = subcat;
    q.File1 = QStringLiteral("none");
    q.File2 = QStringLiteral("none");
}

bool Question::finish(double answer)
{
    q.answerSt = platform::CStr(answer);
    return true;
}

bool Question::finish(const QString& answer)
{
    q.answerSt = answer;
    return true;
}

} // namespace questions
