#include "questions/GeneratorKit.h"

#include "platform/Text.h"

namespace questions {

Question::Question(const Field& qType, const Field& subcat, const Field& file1, const Field& file2)
    : q(current())
{
    gen.RandomizeSeed();
    qType.writeTo(q.q_type);
    subcat.writeTo(q.Subcat);
    file1.writeTo(q.File1);
    file2.writeTo(q.File2);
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
