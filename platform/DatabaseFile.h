#pragma once
// The file around a connection: how this account may open a database file
// that need not be its own, and the one way a database is copied.

#include "platform/Database.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Whether an account other than this one and root may make, remove or
// rename names in the folder (its links resolved): it may write the folder
// (sticky or not), or is in a group that may, or owns it; or a folder above
// may be changed so that another folder takes this one's name (sticky
// folders above, such as /tmp, keep the names of this account and root). A
// folder that cannot be looked at counts as one others may change.
bool othersMayChangeFolder(const QString& folder);

// How this account may use a database file that need not be its own (an
// installed exam file of another account), decided here for the connection
// and the copy alike.
enum class Access {
    Writable, // open for reading and writing
    ReadOnly, // open, read where it lies; every write fails
    // Left closed: its -wal is read only from a private snapshot. This
    // account may not recover the log where it lies, and either the log
    // needs that recovery, or no program holds the file to keep its -shm
    // file up to date (a power cut can leave it stale, and a reader that
    // may not write there would trust it as it is).
    Snapshot,
    InUse, // left closed: another program holds it past the busy timeout
    Damaged, // left closed: it does not read with the key, or fails the quick check
};
// Opens the file at path as this account may and quick-checks it. db's last
// error says why it is in use or damaged. A file in a folder others may
// change (that of the name given or of the file itself) is never opened for
// writing: SQLite opens the files beside it by name, again and again, and a
// name placed there meanwhile would take its writes elsewhere. It is read
// as another account's file is, writing nothing beside it.
Access openAsAllowed(Database& db, const QString& path, const QByteArray& key);

// Why a copy was not made, where the caller says more than that it failed.
enum class CopyFailure {
    None,
    // The source is held by another program past the busy timeout, or kept
    // changing while its snapshot was taken: a later try can do.
    InUse,
    // The source does not read with the key, or fails the quick check, where
    // it lies or from its snapshot.
    Damaged,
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
// damaged. prepare, when given, works on the copy before it is checked and
// named (false fails the copy with the copy's last error), so no copy ever
// lies there without it.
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
