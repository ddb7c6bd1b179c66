/*
 * Starts a question by binding q to the current question and letting each Field write its tag or
 * list, or leave it as it is. finish stores the answer text and answers true; Question also
 * reseeds its own generator once at the start.
 */
#include "questions/GeneratorKit.h"

#include "platform/Text.h"

namespace questions {

SharedDrawQuestion::SharedDrawQuestion(const Field& qType, const Field& subcat, const Field& file1, const Field& file2)
    : q(current())
{
    qType.writeTo(q.q_type);
    subcat.writeTo(q.Subcat);
    file1.writeTo(q.File1);
    file2.writeTo(q.File2);
}

bool SharedDrawQuestion::finish(double answer)
{
    q.answerSt = platform::CStr(answer);
    return true;
}

bool SharedDrawQuestion::finish(const QString& answer)
{
    q.answerSt = answer;
    return true;
}

Question::Question(const Field& qType, const Field& subcat, const Field& file1, const Field& file2)
    : SharedDrawQuestion(qType, subcat, file1, file2)
{
    gen.RandomizeSeed();
}

} // namespace questions
