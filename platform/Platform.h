#pragma once
// The services the program takes from its desktop environment, each behind a
// small interface so that tests can put a double in its place.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// ---- messages and questions -------------------------------------------------

enum class DialogAnswer { Action, Cancel, Alternate };

// The icons of the message dialogs: note, caution, stop and question.
enum class DialogIcon { None, Note, Caution, Stop, Question };

struct DialogQuestion {
    DialogIcon icon = DialogIcon::None;
    QString message; // the bold first line
    QString explanation; // the smaller text below it
    QString actionCaption; // the default button
    QString cancelCaption; // empty: no cancel button
    QString alternateCaption; // empty: no third button
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box with an OK button and no title.
    virtual void message(const QString& text) = 0;
    // A modal question without a title; Escape and the close box answer Cancel.
    virtual DialogAnswer ask(const DialogQuestion& question) = 0;
};

// ---- clock -----------------------------------------------------------------

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime localNow() const = 0;
    virtual qint64 utcSeconds() const = 0;
    // Milliseconds since the computer started, a suspend included, that
    // nobody can set (a time namespace's offset does not count): what the
    // exam's time is measured on, also between two runs of the program while
    // the computer was not restarted.
    virtual qint64 bootMs() const = 0;
    // Tells whether two readings of bootMs belong to the same start of the
    // computer; empty where the system does not say.
    virtual QString bootId() const = 0;
};

// ---- desktop: folders, browser, clipboard, cursor, event loop ---------------

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual QString resourceFolder() const = 0;
    virtual QString documentsFolder() const = 0;
    virtual QString desktopFolder() const = 0;
    // Empty where the system names none (no HOME).
    virtual QString homeFolder() const = 0;
    // Where this account keeps the program's own small files (the lock of
    // its exam, the record of where it last went on); empty where it has no
    // home folder. Not made here.
    virtual QString dataFolder() const = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() const = 0;
    // A state, not a stack: setting it twice then clearing it once clears it.
    virtual void setWaitCursor(bool on) = 0;
    virtual bool waitCursor() const = 0;
    // A cooperative yield point: the event loop may run here (painting,
    // timers), never taking user input.
    virtual void yield() = 0;
    // Asks the application to quit with an exit code; the quit request decides.
    virtual void requestQuit(int exitCode = 0) = 0;
};

// The installed services. Never null: until one is installed a default
// serves (the system clock and desktop; dialogs that only log).
Dialogs& dialogs();
Clock& clock();
Desktop& desktop();

// Installs a service (not owned; nullptr restores the default) and answers
// the one it replaces.
Dialogs* setDialogs(Dialogs* d);
Clock* setClock(Clock* c);
Desktop* setDesktop(Desktop* d);

// What the system desktop's requestQuit runs: the application's quit request.
// Without one it ends the event loop.
using QuitHandler = void (*)(int exitCode);
void setQuitHandler(QuitHandler handler);

// Shorthands used all over the program.
inline void MsgBox(const QString& text) { dialogs().message(text); }
// How a database failure is told everywhere: "DB Error: " and the database's
// message, then what it means for the candidate after a blank line.
inline QString dbErrorText(const QString& databaseMessage, const QString& more = QString())
{
    QString text = QStringLiteral("DB Error: ") + databaseMessage;
    if (!more.isEmpty())
        text += QStringLiteral("\n\n") + more;
    return text;
}
inline void showDbError(const QString& databaseMessage, const QString& more = QString())
{
    MsgBox(dbErrorText(databaseMessage, more));
}

// The system services on Qt (QtGui; no widgets).
class SystemClock : public Clock {
public:
    QDateTime localNow() const override;
    qint64 utcSeconds() const override;
    qint64 bootMs() const override;
    QString bootId() const override;
};

// Monotonic time in nanoseconds, for measuring intervals only.
qint64 monotonicNanoseconds();

// Decides at which yield points the event loop really runs. A long numeric
// loop passes one on every step, hundreds of thousands of times, and running
// the event loop there costs far more than the step: the clock is read only
// every kPointsPerLook points, and the loop gets its turn when kTurnInterval
// has passed since its last one (well under a display frame).
class YieldThrottle {
public:
    using Now = qint64 (*)();
    static constexpr int kPointsPerLook = 1024;
    static constexpr qint64 kTurnInterval = 10'000'000; // ns

    explicit YieldThrottle(Now now = monotonicNanoseconds)
        : now_(now)
    {
    }
    // Counts one yield point; true when the event loop is to run now.
    bool due()
    {
        if (++points_ < kPointsPerLook)
            return false;
        return look();
    }

private:
    bool look();

    Now now_;
    int points_ = 0;
    bool turned_ = false;
    qint64 lastTurn_ = 0;
};

class SystemDesktop : public Desktop {
public:
    explicit SystemDesktop(YieldThrottle::Now now = monotonicNanoseconds)
        : throttle_(now)
    {
    }
    QString resourceFolder() const override;
    QString documentsFolder() const override;
    QString desktopFolder() const override;
    QString homeFolder() const override;
    QString dataFolder() const override;
    bool openUrl(const QUrl& url) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() const override;
    void setWaitCursor(bool on) override;
    bool waitCursor() const override { return waitCursor_; }
    void yield() override;
    void requestQuit(int exitCode = 0) override;

private:
    bool waitCursor_ = false;
    YieldThrottle throttle_;
};

} // namespace platform
