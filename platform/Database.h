#pragma once
// A thin layer over the SQLCipher C API: one connection, bound parameters,
// results read into memory and a checked transaction guard.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

struct sqlite3;

namespace platform {

// Values are bound by type: QString and QChar as text, QByteArray as blob,
// bool and the integer types (char types included) as 64-bit integers, double
// and float as reals, a null QVariant as NULL. What cannot be stored exactly
// (NaN, infinity, an unsigned integer beyond the 64-bit signed range, any
// other type) fails the statement with its reason.
using SqlParams = QVariantList;
using SqlRow = std::vector<std::pair<QString, QVariant>>;

// UTF-8 to text, keeping a leading byte-order mark as a character.
QString decodeUtf8(const char* data, qsizetype size);

class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<QVariantList> rows);

    bool isOpen() const { return open_; }
    void close();

    qint64 recordCount() const { return qint64(rows_.size()); }
    int fieldCount() const { return int(columns_.size()); }
    QString columnName(int index) const { return columns_.value(index); }

    // Past the last row / before the first row. Both hold for an empty set.
    bool eof() const { return !open_ || pos_ >= qint64(rows_.size()); }
    bool bof() const { return !open_ || pos_ < 0 || rows_.empty(); }
    void moveFirst() { pos_ = 0; }
    void moveLast() { pos_ = qint64(rows_.size()) - 1; }
    void moveNext()
    {
        if (pos_ < qint64(rows_.size()))
            ++pos_;
    }
    void movePrevious()
    {
        if (pos_ >= 0)
            --pos_;
    }
    qint64 position() const { return pos_; }

    // The field of the current row by column name, ignoring case; a null
    // value when there is no current row or no such column.
    QVariant field(const QString& name) const;
    QVariant field(int index) const;
    bool hasField(const QString& name) const { return columnIndex(name) >= 0; }
    // Texts of blobs are read as UTF-8; NULL reads as an empty text or 0; a
    // real beyond the 64-bit range reads as the nearest 64-bit integer.
    QString text(const QString& name) const;
    qint64 integer(const QString& name) const;
    double real(const QString& name) const;

private:
    int columnIndex(const QString& name) const;

    QStringList columns_;
    std::vector<QVariantList> rows_;
    qint64 pos_ = 0;
    bool open_ = false;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    enum class Mode { ExistingOnly, CreateIfMissing };

    // Opens the file read-write, applies the key and runs a probe query
    // (SQLCipher reports a wrong key only at the first statement). In
    // ExistingOnly mode a missing or empty file is refused and nothing is
    // created. A statement that meets a lock held by another connection
    // waits up to the busy timeout before it fails.
    bool open(const QString& path, const QByteArray& key, Mode mode = Mode::ExistingOnly);
    // Opens the file for reading only, writing nothing in it or beside it:
    // the log's -shm index is read as it lies, never made or rebuilt, and the
    // log and a journal are opened for reading alone, each only where it is
    // a plain file with one name of this account's or of the file's owner
    // (else SQLite is told it cannot open it, as a log it may not read
    // here). For another account's file, and for a look at a file before
    // the run goes on in it. Every write then fails.
    bool openReadingOnly(const QString& path, const QByteArray& key);
    // The last open failed on a write-ahead log this account cannot read in
    // place: its -shm file missing or unusable (left by a program that
    // ended without closing the file), or none it may write, or a hot
    // journal a reader may not roll back. The file itself may be whole.
    bool logNotReadableHere() const;
    // The last failure is the file's own: under the key it is no database,
    // or a page of it is malformed or does not decrypt (not a lock, a log,
    // the disk or the memory).
    bool damaged() const;
    // What the last open found beside the file and refused before SQLite
    // opened anything.
    enum class Beside {
        Fine,
        // A -wal, -shm or -journal of the file's owner, who is not this
        // account: read only from a snapshot (a read-write connection would
        // recover or roll it back in that account's file).
        OwnersLog,
        // A name that is no plain file of its own: a link, a FIFO, a device,
        // a folder, a file of more names, or of an account neither this one
        // nor (read only) the owner.
        NotPlain,
    };
    Beside besideRefused() const { return beside_; }
    // The file is open, but only for reading (this account may not write it).
    bool readOnly() const;
    // Every page of this database into target, through target's cipher: the
    // online backup, which reads one consistent state, its log included.
    // False with the reason as target's last error (busy() for a lock).
    bool backUpInto(Database& target);
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    bool setBusyTimeout(int milliseconds);
    int busyTimeout() const { return busyTimeoutMs_; }
    // SQLite's quick integrity check: reads every page of every table, so a
    // damaged page the probe does not reach is found. False with the first
    // finding as the message.
    bool quickCheck();
    // Commits go to a write-ahead log, synced in full: one disk sync per
    // commit instead of the rollback journal's three, and a killed process
    // loses nothing committed. close() folds the log back and returns the
    // file to its rollback journal, so a closed file is whole on its own
    // (copies of it need no sidecar). False, with the mode unchanged, where
    // the log cannot be made (a read-only file or folder); false with busy()
    // where another connection holds the file's write lock.
    bool useWriteAheadLog();
    bool isOpen() const { return db_ != nullptr; }
    // An open transaction is rolled back.
    void close();
    QString path() const { return path_; }

    bool execute(const QString& sql, const SqlParams& params = {});
    // Several statements without parameters (schema scripts).
    bool executeScript(const QString& sql);
    bool select(const QString& sql, RecordSet* out, const SqlParams& params = {});
    // Inserts one row; table and column names must be plain identifiers
    // (they are quoted, so SQL keywords are fine).
    bool insert(const QString& table, const SqlRow& values);

    bool begin(); // takes the write lock
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // The database's message for the last failure ("" after a success).
    QString lastError() const { return error_; }
    bool failed() const { return !error_.isEmpty(); }
    // The last failure was a lock another connection held past the busy
    // timeout: the file is in use, not damaged.
    bool busy() const;

    static bool isIdentifier(const QString& name);

private:
    // Runs one statement; collects its rows when out is given.
    bool run(const QString& sql, const SqlParams& params, RecordSet* out);
    bool fail(const QString& message);
    bool failFromDb();
    void clearError();
    enum class Opening { Normal, Alone, ReadingOnly };
    bool open(const QString& path, const QByteArray& key, Mode mode, Opening opening);

    friend class Transaction;
    friend class NoWait;
    // The busy timeout changed, the last error left as it is.
    void applyBusyTimeout(int milliseconds);

    sqlite3* db_ = nullptr;
    bool writeAheadLog_ = false;
    QString path_;
    QByteArray key_; // for reopening; never shown
    QString error_;
    int errorCode_ = 0; // SQLite's extended result code of the last failure
    Beside beside_ = Beside::Fine;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return active_; }
    bool commit();
    void rollback();

private:
    Database& db_;
    bool active_ = false;
};

// While one lives, a statement that meets another connection's lock fails at
// once instead of waiting; the connection's own busy timeout comes back after.
// For writes that are tried again later and never worth a frozen window.
// The failure met inside stays the connection's last error (busy() tells a
// lock).
class NoWait {
public:
    explicit NoWait(Database& db);
    ~NoWait();
    NoWait(const NoWait&) = delete;
    NoWait& operator=(const NoWait&) = delete;

private:
    Database& db_;
    int busy_;
};

} // namespace platform
