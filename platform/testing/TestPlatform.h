#pragma once
// Test doubles of the platform services, and a guard that installs them all.

#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/testing/Installed.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <optional>
#include <random>

namespace platform::testing {

// Answers questions from a queue the test fills beforehand and remembers
// every text it was shown. An unexpected question is a test fault.
class FakeDialogs : public Dialogs {
public:
    void message(const QString& text) override
    {
        messages << text;
        shown << text;
    }
    DialogAnswer ask(const DialogQuestion& q) override;

    void queue(DialogAnswer a) { answers.push_back(a); }

    QStringList messages; // message boxes only
    QList<DialogQuestion> questions; // questions only
    QStringList shown; // both, in order
    std::deque<DialogAnswer> answers;
};

// Time passes with advance() (a suspend of the computer passes time the
// same way); setBack() moves only the computer's clock, as a candidate can,
// while the clock since boot goes on; restart() is a new boot.
class FakeClock : public Clock {
public:
    QDateTime localNow() const override { return local.addSecs(offset); }
    qint64 utcSeconds() const override { return utc + offset; }
    qint64 bootMs() const override { return boot; }
    QString bootId() const override { return bootIdText; }
    void advance(qint64 seconds)
    {
        offset += seconds;
        boot += seconds * 1000;
    }
    void setBack(qint64 seconds) { offset -= seconds; }
    void restart(qint64 secondsOff)
    {
        offset += secondsOff;
        boot = 20000;
        bootIdText += QStringLiteral("+");
    }

    QDateTime local = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    qint64 utc = 1773480413;
    qint64 offset = 0;
    qint64 boot = 0;
    QString bootIdText = QStringLiteral("0f3c-boot");
};

class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(const QString& root);
    QString resourceFolder() const override { return resources; }
    QString documentsFolder() const override { return documents; }
    QString desktopFolder() const override { return desk; }
    QString homeFolder() const override { return home; }
    QString dataFolder() const override { return data; }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    void setWaitCursor(bool on) override { cursor = on; }
    bool waitCursor() const override { return cursor; }
    void yield() override { ++yields; }
    void requestQuit(int exitCode) override { quitRequests << exitCode; }

    // In the test's temporary root, which stands for the home folder; the
    // data folder is not made, as the system's is not before its first use.
    QString resources, documents, desk, home, data;
    QList<QUrl> opened;
    QString clipboard;
    bool cursor = false;
    int yields = 0;
    QList<int> quitRequests;
};

// One scripted draw: its kind, for InRange the bounds the code must ask for,
// the value it gets, and a name for messages.
struct Draw {
    enum Kind { Rnd, InRange, Gaussian, Number };
    Kind kind = InRange;
    qint64 lo = 0;
    qint64 hi = 0;
    double value = 0;
    const char* name = "";
};
using Script = QList<Draw>;

inline Draw inRange(qint64 lo, qint64 hi, qint64 value, const char* name = "")
{
    return {Draw::InRange, lo, hi, double(value), name};
}
inline Draw rnd(double value, const char* name = "") { return {Draw::Rnd, 0, 0, value, name}; }
inline Draw gaussian(double value, const char* name = "") { return {Draw::Gaussian, 0, 0, value, name}; }
inline Draw number(double value, const char* name = "") { return {Draw::Number, 0, 0, value, name}; }

// Scripted draws in one ordered queue: a draw of another kind, an InRange
// asked with other bounds, a value outside the bounds or a draw past the end
// of the script throws std::logic_error naming the draw.
class ScriptedRandom : public RandomScript {
public:
    double nextRnd() override;
    qint64 nextInRange(qint64 lo, qint64 hi) override;
    double nextGaussian() override;
    double nextNumber() override;

    ScriptedRandom& operator<<(const Draw& d)
    {
        draws.push_back(d);
        return *this;
    }
    ScriptedRandom& operator<<(const Script& s);
    bool empty() const { return draws.empty(); }
    // What is left, for a failure message.
    QString remaining() const;

    std::deque<Draw> draws;
    int taken = 0;

private:
    Draw pop(Draw::Kind kind);
};

// Installs a script for its lifetime and puts the previous one back, also
// when a check fails half-way.
class ScriptGuard {
public:
    explicit ScriptGuard(const Script& script = {});
    ScriptGuard(const ScriptGuard&) = delete;
    ScriptGuard& operator=(const ScriptGuard&) = delete;
    ScriptedRandom random;

private:
    Installed<setRandomScript> installed_{&random};
};

// Real random draws from a seed the test owns, so a question can be made
// again from its seed. Installed like a script; nothing is ever used up.
class SeededRandom : public RandomScript {
public:
    explicit SeededRandom(quint64 seed = 0)
        : engine_(seed)
    {
    }
    void reseed(quint64 seed) { engine_.seed(seed); }
    double nextRnd() override;
    qint64 nextInRange(qint64 lo, qint64 hi) override;
    double nextGaussian() override;
    double nextNumber() override { return nextRnd(); }

private:
    std::mt19937_64 engine_;
};

// A raw key and its salt (the bytes of "VLQ test key, not for any exam!!"
// and of "VLQ test salt 16"), which SQLCipher takes as the key itself: a
// test database opens without the 64,000 rounds that derive a key from a
// passphrase, most of an open's work, and every one made with it has that
// salt. The shipped file and the tests of it still derive theirs.
inline const QByteArray kTestKey
    = QByteArrayLiteral("x'564C512074657374206B65792C206E6F7420666F7220616E79206578616D2121"
                        "564C5120746573742073616C74203136'");

// The key of an exam file as SQLCipher derives it from the passphrase and the
// file's salt, in the form sqlite3_key() takes as the key itself ("x'...'"):
// an open with it skips the 64,000 rounds of the derivation, most of an
// open's work, and reads and writes the file as the passphrase does. Derived
// once for each salt and passphrase; a raw key is given back as it is.
// Empty where the file holds no salt; a file made with it would not open
// with the passphrase.
QByteArray derivedKey(const QString& file, const QByteArray& passphrase);

// Installs the fakes for the lifetime of the guard: a temporary root with
// resources/, documents/ and desktop/ folders, and test settings.
class TestPlatform {
public:
    TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    // Starts scripting random draws (until the guard ends).
    ScriptedRandom& script();

    QTemporaryDir root;
    FakeDialogs dialogs;
    FakeClock clock;
    FakeDesktop desktop;
    ScriptedRandom random;

private:
    Installed<setDialogs> dialogsInstalled_{&dialogs};
    Installed<setClock> clockInstalled_{&clock};
    Installed<setDesktop> desktopInstalled_{&desktop};
    std::optional<Installed<setRandomScript>> scriptInstalled_;
};

} // namespace platform::testing
