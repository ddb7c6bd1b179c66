/*
 * Implements the test doubles. FakeDialogs answers from a queue and throws std::logic_error when
 * no answer is queued. ScriptedRandom hands out draws in script order and checks each one's kind;
 * for InRange it also checks the bounds and that the value is a whole number within them.
 * SeededRandom draws from a seeded 64-bit Mersenne Twister. TestPlatform resets module state,
 * installs the test settings, and installs its scripted random only on the first script() call.
 * derivedKey runs PBKDF2 on the file's salt and the passphrase, caching each result in a
 * mutex-guarded map shared by the process.
 */
#include "platform/testing/TestPlatform.h"

#include "platform/Database.h"
#include "platform/ModuleState.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <map>
#include <openssl/evp.h>
#include <stdexcept>

namespace platform::testing {

DialogAnswer FakeDialogs::ask(const DialogQuestion& q)
{
    // The question is recorded before the queue is checked, so a test that catches the throw can
    // still see what was asked.
    questions << q;
    shown << q.message;
    // An empty queue throws rather than answering with a default, so an unforeseen question fails
    // the test at once.
    if (answers.empty())
        throw std::logic_error("FakeDialogs: a question was asked with no answer queued: " + q.message.toStdString());
    const DialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

FakeDesktop::FakeDesktop(const QString& root)
    : resources(QDir(root).filePath(QStringLiteral("resources")))
    , documents(QDir(root).filePath(QStringLiteral("documents")))
    , desk(QDir(root).filePath(QStringLiteral("desktop")))
    , home(root)
    , data(QDir(root).filePath(QStringLiteral("data")))
{
    // mkpath also makes missing parents and succeeds when the folder already exists.
    QDir().mkpath(resources);
    QDir().mkpath(documents);
    QDir().mkpath(desk);
}

namespace {
const char* kindName(Draw::Kind k)
{
    switch (k) {
    case Draw::Rnd:
        return "Rnd";
    case Draw::InRange:
        return "InRange";
    case Draw::Gaussian:
        return "Gaussian";
    case Draw::Number:
        return "Number";
    }
    // Reached only by a Kind value that is none of the four enumerators.
    return "?";
}

std::string describe(const Draw& d)
{
    std::string s = kindName(d.kind);
    if (d.kind == Draw::InRange)
        s += "(" + std::to_string(d.lo) + ", " + std::to_string(d.hi) + ")";
    // Seventeen significant digits print a double so that it reads back exactly; 0.1 prints as
    // 0.10000000000000001.
    s += " = " + QString::number(d.value, 'g', 17).toStdString();
    // A name whose first character is the terminator, as the default is, adds no bracket.
    if (*d.name)
        s += std::string(" [") + d.name + "]";
    return s;
}
} // namespace

ScriptedRandom& ScriptedRandom::operator<<(const Script& s)
{
    for (const Draw& d : s)
        draws.push_back(d);
    return *this;
}

QString ScriptedRandom::remaining() const
{
    QStringList left;
    for (const Draw& d : draws)
        left << QString::fromStdString(describe(d));
    return left.join(QStringLiteral(", "));
}

Draw ScriptedRandom::pop(Draw::Kind kind)
{
    // taken counts the draws already handed out, so messages number draws from 1.
    const std::string where = "ScriptedRandom: draw " + std::to_string(taken + 1) + ": ";
    if (draws.empty())
        throw std::logic_error(where + kindName(kind) + " asked, but the script has no draw left");
    const Draw d = draws.front();
    // A draw the code adds or drops shifts every later draw, and this check reports the first
    // mismatch.
    if (d.kind != kind)
        throw std::logic_error(where + kindName(kind) + " asked, the script has " + describe(d));
    // The draw is removed only after both checks pass, so after a throw remaining() still lists
    // it.
    draws.pop_front();
    ++taken;
    return d;
}

double ScriptedRandom::nextRnd() { return pop(Draw::Rnd).value; }
double ScriptedRandom::nextGaussian() { return pop(Draw::Gaussian).value; }
double ScriptedRandom::nextNumber() { return pop(Draw::Number).value; }

qint64 ScriptedRandom::nextInRange(qint64 lo, qint64 hi)
{
    // Peeks first so that an InRange with other bounds gets its own message; an empty script or a
    // draw of another kind falls through to pop, which reports it.
    const Draw& next = draws.empty() ? Draw{} : draws.front();
    if (!draws.empty() && next.kind == Draw::InRange && (next.lo != lo || next.hi != hi))
        throw std::logic_error("ScriptedRandom: draw " + std::to_string(taken + 1) + ": InRange(" + std::to_string(lo)
            + ", " + std::to_string(hi) + ") asked, the script has " + describe(next));
    const Draw d = pop(Draw::InRange);
    const qint64 v = qint64(d.value);
    // Truncation and the round trip reject non-integral values: 2.5 becomes 2, and double(2)
    // differs from 2.5; a value of 7 scripted for (1, 6) fails the range test.
    if (double(v) != d.value || v < lo || v > hi)
        throw std::logic_error("ScriptedRandom: scripted value outside its range: " + describe(d));
    return v;
}

ScriptGuard::ScriptGuard(const Script& script) { random << script; }

double SeededRandom::nextRnd() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

// Swapped bounds are accepted, since uniform_int_distribution needs lo <= hi; a call with (6, 1)
// draws from 1..6.
qint64 SeededRandom::nextInRange(qint64 lo, qint64 hi)
{
    if (hi < lo)
        std::swap(lo, hi);
    return std::uniform_int_distribution<qint64>(lo, hi)(engine_);
}

double SeededRandom::nextGaussian() { return std::normal_distribution<double>(0.0, 1.0)(engine_); }

// root is declared before desktop, so the temporary folder exists when the desktop's paths are
// built from it.
TestPlatform::TestPlatform()
    : desktop(root.path())
{
    resetModules();
    Settings s;
    s.databaseKey = kTestKey;
    s.supportEmail = QStringLiteral("support@example.org");
    s.resultsScheme = QStringLiteral("https");
    s.resultsHost = QStringLiteral("results.example.org");
    setSettings(s);
}

ScriptedRandom& TestPlatform::script()
{
    // Installation is lazy: until the first call, a script installed outside the guard stays in
    // effect. Later calls reuse the installation, and it ends with the TestPlatform.
    if (!scriptInstalled_)
        scriptInstalled_.emplace(&random);
    return random;
}

QByteArray derivedKey(const QString& file, const QByteArray& passphrase)
{
    // A raw key is the key already.
    if (passphrase.startsWith("x'"))
        return passphrase;
    // The salt is the file's first 16 bytes; an unreadable or shorter file gives an empty key.
    constexpr int kSaltSize = 16;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = f.read(kSaltSize);
    if (salt.size() != kSaltSize)
        return {};
    // The map and its mutex are shared by every caller in the process, so each salt and passphrase
    // pair is derived only once.
    static QMutex guard;
    static std::map<std::pair<QByteArray, QByteArray>, QByteArray> derived;
    const QMutexLocker locked(&guard);
    // operator[] inserts an empty entry on a first lookup, and emptiness marks the key as not yet
    // derived; after a failed derivation the entry stays empty and the next call tries again.
    QByteArray& key = derived[{salt, passphrase}];
    if (key.isEmpty()) {
        unsigned char bytes[32];
        // PBKDF2 with HMAC-SHA1, 64000 rounds and a 32-byte output; OpenSSL returns 1 on success.
        if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                reinterpret_cast<const unsigned char*>(salt.constData()), kSaltSize, 64000, int(sizeof bytes), bytes)
            != 1)
            return {};
        // The 32 bytes become 64 upper-case hex digits inside x'...', the raw-key form that the
        // check at the top hands back unchanged.
        key = "x'" + QByteArray(reinterpret_cast<const char*>(bytes), int(sizeof bytes)).toHex().toUpper() + '\'';
    }
    return key;
}

} // namespace platform::testing
