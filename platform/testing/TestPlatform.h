#pragma once
// Test doubles of the platform services, and a guard that installs them all.

#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <QTemporaryDir>
#include <QUrl>
#include <deque>

namespace platform::testing {

// Answers questions from a queue the test fills beforehand and remembers
// every text it was shown. An unexpected question is a test fault.
class FakeDialogs : public Dialogs {
public:
    void message(const QString& text) override { messages << text; shown << text; }
    DialogAnswer ask(const DialogQuestion& q) override;

    void queue(DialogAnswer a) { answers.push_back(a); }

    QStringList messages;            // message boxes only
    QList<DialogQuestion> questions; // questions only
    QStringList shown;               // both, in order
    std::deque<DialogAnswer> answers;
};

class FakeClock : public Clock {
public:
    QDateTime localNow() const override { return local.addSecs(offset); }
    qint64 utcSeconds() const override { return utc + offset; }
    void advance(qint64 seconds) { offset += seconds; }

    QDateTime local = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    qint64 utc = 1773480413;
    qint64 offset = 0;
};

class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(const QString& root);
    QString resourceFolder() const override { return resources; }
    QString documentsFolder() const override { return documents; }
    QString desktopFolder() const override { return desk; }
    bool openUrl(const QUrl& url) override { opened << url; return true; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    void setWaitCursor(bool on) override { cursor = on; }
    bool waitCursor() const override { return cursor; }
    void yield() override { ++yields; }
    void requestQuit(int exitCode) override { quitRequests << exitCode; }

    QString resources, documents, desk;
    QList<QUrl> opened;
    QString clipboard;
    bool cursor = false;
    int yields = 0;
    QList<int> quitRequests;
};

// Scripted draws: each kind has its own queue.
class ScriptedRandom : public RandomScript {
public:
    double nextRnd() override;
    qint64 nextInRange(qint64 lo, qint64 hi) override;
    double nextGaussian() override;
    double nextNumber() override;

    std::deque<double> rnd, gaussian, number;
    std::deque<qint64> inRange;
    bool empty() const { return rnd.empty() && gaussian.empty() && number.empty() && inRange.empty(); }
};

inline const QByteArray kTestKey = QByteArrayLiteral("Test-Key-1234!");

// Installs the fakes for the lifetime of the guard: a temporary root with
// resources/, documents/ and desktop/ folders, and test settings.
class TestPlatform {
public:
    TestPlatform();
    ~TestPlatform();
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
    Dialogs* oldDialogs_;
    Clock* oldClock_;
    Desktop* oldDesktop_;
    bool scripting_ = false;
};

} // namespace platform::testing
