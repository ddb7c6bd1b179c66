#pragma once
// The file around a connection: how this account may open a database file
// that need not be its own, and the one way a database is copied.

#include "platform/Database.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Where a path leads, and whether the exam may be written there.
struct Place {
    // The file the path reaches, its links resolved (absolute; where nothing
    // lies at the last name yet, that name in its resolved folder).
    QString file;
    // This account's own file (or none there yet) that no other account may
    // write (by its mode, group or access list), with no log, index or
    // journal of another account's beside it, and no other account may
    // change any folder a name on the way lies in: the folder of the name
    // given, of each link followed, and of the file reached. Only then is
    // anything written in the file or beside it: whoever may make names in
    // one of those folders could send a later open, or a file SQLite or the
    // program makes beside it by name, elsewhere; and another account's file
    // holds that account's exam.
    bool inPlace = false;
};
// Decided once for each path, ".." after a link taken as the system takes
// it, until forgetPlaces(): each system check starts afresh, so every open,
// look, lock, copy and state compared until the next follows one answer,
// and a name turned or a mode changed since the last check counts.
Place placeOf(const QString& path);
void forgetPlaces();

// Whether an account other than this one and root may make, remove or
// rename names in the folder, or in a folder holding a link on the way to
// it: it may write that folder (sticky or not), or is in a group that may
// (any group but the account's own, or one with another member), or owns
// it; or a folder above may be changed so that another folder takes one of
// those names (sticky folders above, such as /tmp, keep the names of this
// account and root). A folder that cannot be looked at counts as one
// others may change.
bool othersMayChangeFolder(const QString& folder);
// The one that makes it so, to name; empty where othersMayChangeFolder() is
// false. Of several, the first met on the way from the root (a link of
// another account's names that link): whoever may change a folder may
// replace anything below it, so only mending from the top down holds.
QString folderOthersMayChange(const QString& folder);

// How this account may use a database file that need not be its own (an
// installed exam file of another account), decided here for the connection
// and the copy alike.
enum class Access {
    Writable, // open for reading and writing
    ReadOnly, // open, read where it lies; every write fails
    // Left closed: read only from a private snapshot of it and its log.
    // This account may not recover the log where it lies, and either the
    // log needs that recovery, or no program holds the file to keep its
    // -shm file up to date (a power cut can leave it stale, and a reader
    // that may not write there would trust it as it is); or names beside a
    // file not written in place are not its owner's plain files (also one
    // placed there while it was opened or checked), and it is read without
    // them.
    Snapshot,
    InUse, // left closed: another program holds it past the busy timeout
    Damaged, // left closed: it does not read with the key, or fails the quick check
};
enum class Use {
    Write, // opened for writing where it is written in place
    Read, // a look: never opened for writing, nothing written in it or beside it
};
enum class Checked {
    Whole, // quick-checked: every page read
    // Only opened and probed: for a look at a file that its connection
    // checks whole right after.
    OnOpen,
};
// Opens the file at path as this account may and quick-checks it. db's last
// error says why it is in use or damaged. A file not written in place
// (placeOf) is never opened for writing: it is read as another account's
// file is, writing nothing beside it, and a name beside it that is not its
// owner's plain file is ignored.
Access openAsAllowed(
    Database& db, const QString& path, const QByteArray& key, Use use = Use::Write, Checked check = Checked::Whole);

// A database read as this account may, writing nothing in it or beside it:
// where it lies for reading only, or from a private snapshot of it and its
// owner's log (where SQLite makes the log's index afresh, in the snapshot's
// room), kept for as long as this lives. Its check and every read of db()
// after it are one read, so SQLite looks beside the file once: a name
// placed there later changes nothing of what the look reads.
class DatabaseReader {
public:
    enum class Outcome {
        Read, // db() is open and read whole
        InUse, // another program holds it, or it kept changing while its snapshot was taken
        Damaged, // it does not read with the key, or fails the quick check
        NotReadable, // this account may not read it, or its log, now
        // It is read only from a snapshot, and no private folder for one
        // could be made, or the snapshot did not fit there: the temporary
        // folder (TMPDIR, else /tmp) is full or unusable.
        NoRoom,
    };
    DatabaseReader();
    ~DatabaseReader();
    DatabaseReader(const DatabaseReader&) = delete;
    DatabaseReader& operator=(const DatabaseReader&) = delete;
    Outcome open(const QString& path, const QByteArray& key, Checked check = Checked::Whole);
    Database& db() { return db_; }
    // Why it did not read.
    QString error() const { return error_; }

private:
    struct Room;
    std::unique_ptr<Room> room_; // outlives the connection to a snapshot in it
    Database db_;
    QString error_;
};

// What a read of the file the path leads to (placeOf) and of the log or
// journal beside it would see changed had anything written them, replaced
// them or set their times: equal for the same state, as the system tells it.
QByteArray stateOf(const QString& path);

// Why a copy was not made, where the caller says more than that it failed.
enum class CopyFailure {
    None,
    // The source is held by another program past the busy timeout, or kept
    // changing while its snapshot was taken: a later try can do.
    InUse,
    // The source does not read with the key, or fails the quick check, where
    // it lies or from its snapshot.
    Damaged,
    // The source is read only from a snapshot, and no private folder for
    // one could be made, or the snapshot did not fit there.
    NoRoom,
    Other,
};

// A whole, consistent copy of the database at source in a new file at target,
// encrypted with the same key: every commit is in it, also those still in the
// source's write-ahead log or made by a connection open elsewhere. The copy
// is an ordinary file of its own (no permission of the source carried over).
// A source this account may only read is read as openAsAllowed() decides,
// never writing to it or beside it; a snapshot a killed copy left in the
// temporary folder goes at the next copy. The copy is made and checked
// under a temporary name beside the target and synced before it gets the
// target's name, so a copy cut short (a kill, a power cut) never lies there;
// what such a copy left is replaced by the next one. Refuses a target that
// exists; a copy that fails leaves no file behind. False with the reason in
// *error and, where given, *failure saying whether the source was in use or
// damaged, or found no room for its snapshot. prepare, when given, works on
// the copy before it is checked and named (false fails the copy with the
// copy's last error), so no copy ever lies there without it.
bool copyDatabase(const QString& source, const QString& target, const QByteArray& key, QString* error,
    CopyFailure* failure = nullptr, const std::function<bool(Database& copy)>& prepare = {});

// The two calls that give a finished copy its name without replacing a file
// there, each answering 0, or -1 with errno, as the system's do. Tests stand
// in for a file system that has neither.
class Naming {
public:
    virtual ~Naming() = default;
    virtual int renameNoReplace(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
};
// Null puts the system's calls back; answers the one replaced.
Naming* setNaming(Naming* naming);

} // namespace platform
