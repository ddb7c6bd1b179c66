#include "platform/testing/TestPlatform.h"

#include <QDir>
#include <stdexcept>

namespace platform::testing {

DialogAnswer FakeDialogs::ask(const DialogQuestion& q)
{
    questions << q;
    shown << q.message;
    if (answers.empty())
        throw std::logic_error("FakeDialogs: a question was asked with no answer queued: " + q.message.toStdString());
    const DialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

FakeDesktop::FakeDesktop(const QString& root)
    : resources(QDir(root).filePath(QStringLiteral("resources"))),
      documents(QDir(root).filePath(QStringLiteral("documents"))),
      desk(QDir(root).filePath(QStringLiteral("desktop")))
{
    QDir().mkpath(resources);
    QDir().mkpath(documents);
    QDir().mkpath(desk);
}

namespace {
template <class T>
T pop(std::deque<T>& q, const char* what)
{
    if (q.empty())
        throw std::logic_error(std::string("ScriptedRandom: no scripted draw left for ") + what);
    T v = q.front();
    q.pop_front();
    return v;
}
} // namespace

double ScriptedRandom::nextRnd() { return pop(rnd, "Rnd"); }
double ScriptedRandom::nextGaussian() { return pop(gaussian, "Gaussian"); }
double ScriptedRandom::nextNumber() { return pop(number, "Number"); }

qint64 ScriptedRandom::nextInRange(qint64 lo, qint64 hi)
{
    const qint64 v = pop(inRange, "InRange");
    if (v < lo || v > hi)
        throw std::logic_error("ScriptedRandom: InRange draw " + std::to_string(v) + " outside " + std::to_string(lo)
                               + ".." + std::to_string(hi));
    return v;
}

TestPlatform::TestPlatform() : desktop(root.path())
{
    oldDialogs_ = setDialogs(&dialogs);
    oldClock_ = setClock(&clock);
    oldDesktop_ = setDesktop(&desktop);
    Settings s;
    s.databaseKey = kTestKey;
    s.supportEmail = QStringLiteral("support@example.org");
    s.resultsScheme = QStringLiteral("https");
    s.resultsHost = QStringLiteral("results.example.org");
    setSettings(s);
}

TestPlatform::~TestPlatform()
{
    if (scripting_)
        setRandomScript(nullptr);
    setDialogs(oldDialogs_);
    setClock(oldClock_);
    setDesktop(oldDesktop_);
}

ScriptedRandom& TestPlatform::script()
{
    if (!scripting_) {
        setRandomScript(&random);
        scripting_ = true;
    }
    return random;
}

} // namespace platform::testing
