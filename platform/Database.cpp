#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString decodeUtf8(const char* data, qsizetype size)
{
    // The default decoding drops a leading byte-order mark; a stored text
    // must come back with every character it was given.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

// ---- RecordSet -------------------------------------------------------------

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns))
    , rows_(std::move(rows))
    , open_(true)
{
}

void RecordSet::close()
{
    rows_.clear();
    columns_.clear();
    pos_ = 0;
    open_ = false;
}

int RecordSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::field(int index) const
{
    if (!open_ || pos_ < 0 || pos_ >= qint64(rows_.size()) || index < 0 || index >= columns_.size())
        return {};
    return rows_[std::size_t(pos_)].value(index);
}

QVariant RecordSet::field(const QString& name) const { return field(columnIndex(name)); }

QString RecordSet::text(const QString& name) const
{
    const QVariant v = field(name);
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        return decodeUtf8(b.constData(), b.size());
    }
    return v.isNull() ? QString() : v.toString();
}

qint64 RecordSet::integer(const QString& name) const
{
    const QVariant v = field(name);
    if (v.typeId() == QMetaType::Double) {
        // A real beyond the 64-bit range saturates instead of overflowing.
        const double d = v.toDouble();
        if (std::isnan(d))
            return 0;
        if (d >= 9223372036854775808.0)
            return std::numeric_limits<qint64>::max();
        if (d < -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    return v.toLongLong();
}

double RecordSet::real(const QString& name) const { return field(name).toDouble(); }

// ---- Database --------------------------------------------------------------

namespace {

class Statement {
public:
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        rc_ = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool prepared() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

    // Binds every value by its type. A value that cannot be stored exactly
    // (not a finite number, an integer beyond the signed 64-bit range, a
    // type of no column) is refused with its reason in *refused, never
    // stored as something else.
    int bind(const SqlParams& params, QString* refused)
    {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            const int at = i + 1;
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = sqlite3_bind_null(stmt_, at);
            } else {
                switch (v.typeId()) {
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob64(stmt_, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QString:
                case QMetaType::QChar: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text64(
                        stmt_, at, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                    break;
                }
                // char, signed char and unsigned char are numbers here, like
                // the other integer types.
                case QMetaType::Bool:
                case QMetaType::Char:
                case QMetaType::SChar:
                case QMetaType::UChar:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                    rc = sqlite3_bind_int64(stmt_, at, v.toLongLong());
                    break;
                case QMetaType::ULong:
                case QMetaType::ULongLong: {
                    const qulonglong u = v.toULongLong();
                    if (u > qulonglong(std::numeric_limits<qint64>::max())) {
                        *refused = QStringLiteral("parameter %1: the integer %2 is too large to store").arg(at).arg(u);
                        return SQLITE_RANGE;
                    }
                    rc = sqlite3_bind_int64(stmt_, at, qint64(u));
                    break;
                }
                case QMetaType::Double:
                case QMetaType::Float: {
                    const double d = v.toDouble();
                    if (!std::isfinite(d)) {
                        // SQLite would keep NaN as NULL without a word.
                        *refused = QStringLiteral("parameter %1 is not a finite number").arg(at);
                        return SQLITE_RANGE;
                    }
                    rc = sqlite3_bind_double(stmt_, at, d);
                    break;
                }
                default:
                    *refused = QStringLiteral("parameter %1: a value of type %2 cannot be stored")
                                   .arg(at)
                                   .arg(QString::fromLatin1(v.metaType().name()));
                    return SQLITE_MISMATCH;
                }
            }
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    QVariant column(int i) const
    {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return QVariant(decodeUtf8(p, sqlite3_column_bytes(stmt_, i)));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
            return QVariant(QByteArray(p, sqlite3_column_bytes(stmt_, i)));
        }
        default:
            return QVariant();
        }
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Connections still open when the process exits (a global's connection
// among them) are closed before the cipher library's own exit handler runs:
// closing folds the write-ahead log back, which needs the cipher.
std::mutex openMutex;
std::set<Database*>& openConnections()
{
    static std::set<Database*>* connections = new std::set<Database*>; // outlives every global
    return *connections;
}

void closeAllAtExit()
{
    std::set<Database*> open;
    {
        const std::lock_guard lock(openMutex);
        open = openConnections();
    }
    for (Database* db : open)
        db->close();
}

// Registered after the cipher library has set up (the first key), so it runs
// before that library's handler.
void registerOpen(Database* db)
{
    static const bool registered = std::atexit(closeAllAtExit) == 0;
    (void)registered;
    const std::lock_guard lock(openMutex);
    openConnections().insert(db);
}

void registerClosed(Database* db)
{
    const std::lock_guard lock(openMutex);
    openConnections().erase(db);
}

} // namespace

// SQLite opens a write-ahead log for writing, and makes one where none is,
// also for a connection that only reads. Under one that only reads, the
// layer opens the log and a journal itself, for reading alone: only a plain
// file with one name of this account's or of the database's owner, never
// through a link, and never waiting on a FIFO or a device. Anything else
// placed there after the open's look is a file SQLite cannot open, as a log
// this account may not read is: nothing is made, written or followed, and
// the file is read from a snapshot instead. The file layer in use below it
// does the rest: the layer is a copy of that one's method table, whose
// methods are handed the layer as their first argument. The unix layer's
// methods read nothing of it but its sizes and names, which the copy keeps,
// never its pAppData, which here names the layer itself.
namespace {

// A log or journal as the layer opened it: read and sized, nothing more.
struct LogFile {
    sqlite3_file base;
    int fd;
};

int logFd(sqlite3_file* f) { return reinterpret_cast<LogFile*>(f)->fd; }

int readLog(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* out = static_cast<char*>(buffer);
    int got = 0;
    while (got < amount) {
        const ssize_t n = ::pread(logFd(f), out + got, std::size_t(amount - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0)
            break;
        got += int(n);
    }
    if (got == amount)
        return SQLITE_OK;
    // As SQLite asks of a read past the end.
    std::memset(out + got, 0, std::size_t(amount - got));
    return SQLITE_IOERR_SHORT_READ;
}

const sqlite3_io_methods logMethods = {
    1,
    [](sqlite3_file* f) { return ::close(logFd(f)) == 0 ? SQLITE_OK : SQLITE_IOERR_CLOSE; },
    &readLog,
    [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_IOERR_WRITE; },
    [](sqlite3_file*, sqlite3_int64) { return SQLITE_IOERR_TRUNCATE; },
    [](sqlite3_file*, int) { return SQLITE_IOERR_FSYNC; },
    [](sqlite3_file* f, sqlite3_int64* size) {
        struct stat st = {};
        if (::fstat(logFd(f), &st) != 0)
            return SQLITE_IOERR_FSTAT;
        *size = st.st_size;
        return SQLITE_OK;
    },
    // SQLite locks no log or journal.
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file*, int* reserved) {
        *reserved = 0;
        return SQLITE_OK;
    },
    [](sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; },
    [](sqlite3_file*) { return 4096; },
    [](sqlite3_file*) { return 0; },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

class ReadingOnly {
public:
    // owner: the database file's owner, whose log and journal these are.
    ReadingOnly(sqlite3_vfs* below, uid_t owner)
        : name_("vlq-reading-only-" + QByteArray::number(quintptr(this), 16))
        , below_(below)
        , owner_(owner)
        , vfs_(*below)
    {
        vfs_.zName = name_.constData();
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &open;
        registered_ = sqlite3_vfs_register(&vfs_, 0) == SQLITE_OK;
    }
    ~ReadingOnly()
    {
        if (registered_)
            sqlite3_vfs_unregister(&vfs_);
    }
    ReadingOnly(const ReadingOnly&) = delete;
    ReadingOnly& operator=(const ReadingOnly&) = delete;
    // The name to open a connection with; null where none could be made.
    const char* name() const { return registered_ ? name_.constData() : nullptr; }

private:
    static int open(sqlite3_vfs* self, const char* file, sqlite3_file* opened, int flags, int* outFlags)
    {
        const auto* layer = static_cast<const ReadingOnly*>(self->pAppData);
        if (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL))
            return layer->openLog(file, opened, flags, outFlags);
        if (flags & SQLITE_OPEN_MASTER_JOURNAL)
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        return layer->below_->xOpen(layer->below_, file, opened, flags, outFlags);
    }

    int openLog(const char* file, sqlite3_file* opened, int flags, int* outFlags) const
    {
        opened->pMethods = nullptr;
        const int fd = file ? ::open(file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
        if (fd < 0)
            return SQLITE_CANTOPEN;
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1
            || (st.st_uid != ::geteuid() && st.st_uid != owner_)) {
            ::close(fd);
            return SQLITE_CANTOPEN;
        }
        auto* log = reinterpret_cast<LogFile*>(opened);
        log->fd = fd;
        log->base.pMethods = &logMethods;
        if (outFlags)
            *outFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        return SQLITE_OK;
    }

    QByteArray name_;
    sqlite3_vfs* below_;
    uid_t owner_;
    sqlite3_vfs vfs_;
    bool registered_ = false;
};

// The layer of each read-only connection, for as long as it is open.
std::mutex layersMutex;
std::map<const Database*, std::unique_ptr<ReadingOnly>>& readingOnlyLayers()
{
    static auto* layers = new std::map<const Database*, std::unique_ptr<ReadingOnly>>; // outlives every global
    return *layers;
}

// A layer for the connection db is about to open to a file of owner's; the
// name to open it with.
const char* layerFor(const Database* db, uid_t owner)
{
    auto layer = std::make_unique<ReadingOnly>(sqlite3_vfs_find(nullptr), owner);
    const char* name = layer->name();
    if (!name)
        return nullptr;
    const std::lock_guard lock(layersMutex);
    readingOnlyLayers()[db] = std::move(layer);
    return name;
}

// As root, SQLite gives the log and the journal the database's owner at
// every open of them, and that fchown moves their change time even where
// the owner is already right: another connection's open (each of the run's,
// the copy of the file in use) would then seem to have changed the file.
// Only an owner that differs is changed.
int chownWhereOtherwise(int fd, uid_t uid, gid_t gid)
{
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && st.st_uid == uid && st.st_gid == gid)
        return 0;
    return ::fchown(fd, uid, gid);
}

void changeOwnersOnlyWhereOtherwise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_vfs* unix = sqlite3_vfs_find("unix"))
            unix->xSetSystemCall(unix, "fchown", reinterpret_cast<sqlite3_syscall_ptr>(&chownWhereOtherwise));
    });
}

void dropLayerOf(const Database* db)
{
    std::unique_ptr<ReadingOnly> gone;
    const std::lock_guard lock(layersMutex);
    auto at = readingOnlyLayers().find(db);
    if (at == readingOnlyLayers().end())
        return;
    gone = std::move(at->second);
    readingOnlyLayers().erase(at);
}

} // namespace

Database::~Database() { close(); }

bool Database::fail(const QString& message)
{
    error_ = message;
    return false;
}

bool Database::failFromDb()
{
    errorCode_ = db_ ? sqlite3_extended_errcode(db_) : 0;
    return fail(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("database is not open"));
}

void Database::clearError()
{
    error_.clear();
    errorCode_ = 0;
    beside_ = Beside::Fine;
}

bool Database::busy() const
{
    const int primary = errorCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Database::logNotReadableHere() const
{
    return errorCode_ == SQLITE_CANTOPEN || errorCode_ == SQLITE_READONLY_RECOVERY
        || errorCode_ == SQLITE_READONLY_CANTLOCK || errorCode_ == SQLITE_READONLY_ROLLBACK;
}

bool Database::damaged() const
{
    const int primary = errorCode_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Database::readOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

bool Database::backUpInto(Database& target)
{
    target.clearError();
    if (!db_ || !target.db_)
        return target.fail(QStringLiteral("database is not open"));
    sqlite3_backup* backup = sqlite3_backup_init(target.db_, "main", db_, "main");
    if (!backup)
        return target.failFromDb();
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return true;
    target.errorCode_ = rc;
    return target.fail(QString::fromUtf8(sqlite3_errstr(rc)));
}

bool Database::open(const QString& path, const QByteArray& key, Mode mode)
{
    return open(path, key, mode, Opening::Normal);
}

bool Database::openReadingOnly(const QString& path, const QByteArray& key)
{
    return open(path, key, Mode::ExistingOnly, Opening::ReadingOnly);
}

bool Database::open(const QString& path, const QByteArray& key, Mode mode, Opening opening)
{
    close();
    clearError();
    const QFileInfo info(path);
    if (mode == Mode::ExistingOnly) {
        if (!info.exists())
            return fail(QStringLiteral("file not found"));
        if (!info.isFile())
            return fail(QStringLiteral("not a file"));
        if (info.size() == 0)
            return fail(QStringLiteral("file is empty"));
    }
    // SQLite opens the log, its index and a journal beside the file itself
    // (the file's own links followed) as it opens the file. One that is no
    // plain file is refused: a FIFO or a device would keep the open waiting,
    // never to return; a folder in the log's place leaves the file unreadable
    // for good; and through a link SQLite would write, empty or make a file
    // elsewhere. A folder in the index's place SQLite refuses at once, and
    // the file is then used with its rollback journal: only where the log
    // beside it is empty, as a refused switch to the log leaves it, and holds
    // no commit that would go unread. A file of another name too (a hard
    // link) would have SQLite write over that file, and one of another
    // account that account may read or change as the log is written: each
    // is refused. Read only, the files beside another account's file are
    // that account's.
    const QString own = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const auto lstatBeside = [&own](const char* suffix, struct stat* st) {
        return ::lstat(QFile::encodeName(own + QLatin1String(suffix)).constData(), st) == 0;
    };
    struct stat file = {};
    const uid_t fileOwner = ::stat(QFile::encodeName(own).constData(), &file) == 0 ? file.st_uid : ::geteuid();
    struct stat wal = {};
    const bool logHoldsCommits = lstatBeside("-wal", &wal) && S_ISREG(wal.st_mode) && wal.st_size > 0;
    const char* const suffixes[] = {"-wal", "-shm", "-journal"};
    struct stat besideStat[3] = {};
    bool present[3] = {};
    for (int i = 0; i < 3; ++i) {
        present[i] = lstatBeside(suffixes[i], &besideStat[i]);
        const struct stat& st = besideStat[i];
        if (!present[i] || (S_ISREG(st.st_mode) && st.st_nlink == 1))
            continue;
        const QString named = QFileInfo(own).fileName() + QLatin1String(suffixes[i]);
        if (S_ISDIR(st.st_mode) && std::strcmp(suffixes[i], "-shm") == 0 && !logHoldsCommits) {
            present[i] = false;
            continue;
        }
        beside_ = Beside::NotPlain;
        return fail(
            (S_ISREG(st.st_mode) ? QStringLiteral("not a file of its own: ") : QStringLiteral("not a file: ")) + named);
    }
    for (int i = 0; i < 3; ++i) {
        const uid_t owner = besideStat[i].st_uid;
        if (!present[i] || owner == ::geteuid() || (opening == Opening::ReadingOnly && owner == fileOwner))
            continue;
        fail(QStringLiteral("not this account's file: ") + QFileInfo(own).fileName() + QLatin1String(suffixes[i]));
        beside_ = owner == fileOwner ? Beside::OwnersLog : Beside::NotPlain;
        return false;
    }
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Mode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    QByteArray name = QFile::encodeName(path);
    if (opening == Opening::ReadingOnly) {
        // Without readonly_shm the -shm file is opened for writing, made
        // where missing and rebuilt where stale. Read only, the file's
        // exclusive lock is never taken, so the log is never folded back.
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = "file:" + name.toPercentEncoding("/") + "?mode=ro&readonly_shm=1";
    }
    const char* layer = nullptr;
    if (opening == Opening::ReadingOnly && !(layer = layerFor(this, fileOwner)))
        return fail(QStringLiteral("cannot open database"));
    changeOwnersOnlyWhereOtherwise();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &db, flags, layer);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open database");
        errorCode_ = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        dropLayerOf(this);
        return fail(msg);
    }
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        dropLayerOf(this);
        return fail(msg);
    }
    // A short lock held by another connection (a backup or an indexing tool)
    // is waited out instead of failing the write at once.
    sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);
    busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    db_ = db;
    path_ = path;
    key_ = key;
    registerOpen(this);
    // Before the first read: a connection holding the file alone reads a
    // write-ahead log without its -shm file.
    if (opening == Opening::Alone && !execute(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) {
        const QString msg = error_;
        close();
        return fail(msg);
    }
    RecordSet probe;
    if (!select(QStringLiteral("SELECT count(*) FROM sqlite_master"), &probe)) {
        const QString msg = error_;
        const int code = errorCode_;
        close();
        fail(msg);
        errorCode_ = code;
        return false;
    }
    return true;
}

bool Database::setBusyTimeout(int milliseconds)
{
    clearError();
    if (!db_)
        return failFromDb();
    if (sqlite3_busy_timeout(db_, std::max(0, milliseconds)) != SQLITE_OK)
        return failFromDb();
    busyTimeoutMs_ = std::max(0, milliseconds);
    return true;
}

void Database::applyBusyTimeout(int milliseconds)
{
    if (db_ && sqlite3_busy_timeout(db_, std::max(0, milliseconds)) == SQLITE_OK)
        busyTimeoutMs_ = std::max(0, milliseconds);
}

NoWait::NoWait(Database& db)
    : db_(db)
    , busy_(db.busyTimeout())
{
    db_.applyBusyTimeout(0);
}

NoWait::~NoWait() { db_.applyBusyTimeout(busy_); }

bool Database::quickCheck()
{
    RecordSet rs;
    if (!select(QStringLiteral("PRAGMA quick_check"), &rs))
        return false;
    const QString verdict = rs.eof() ? QString() : rs.text(rs.columnName(0));
    if (rs.recordCount() == 1 && verdict == QLatin1String("ok"))
        return true;
    return fail(verdict.isEmpty() ? QStringLiteral("integrity check failed") : verdict);
}

bool Database::useWriteAheadLog()
{
    RecordSet mode;
    if (!select(QStringLiteral("PRAGMA journal_mode=WAL"), &mode))
        return false;
    if (mode.eof() || mode.text(mode.columnName(0)).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("the write-ahead log cannot be used here"));
    // The switch is reported before the -shm file is opened; a write
    // lock shows whether the log really works.
    if (execute(QStringLiteral("BEGIN IMMEDIATE")) && commit()) {
        writeAheadLog_ = true;
        return execute(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    const QString message = error_;
    // Another connection holds the write lock: the log works, the file is in
    // use. Said as such, without waiting out the lock a second time below.
    if (busy())
        return false;
    // The file now says "log", which this connection cannot read without the
    // -shm file. A new connection holding the file alone needs no -shm file
    // and turns the file back to its rollback journal.
    const QString path = path_;
    const QByteArray key = key_;
    if (open(path, key, Mode::ExistingOnly, Opening::Alone)) {
        // Back in normal locking, the lock goes at the end of the next read.
        executeScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA locking_mode=NORMAL; "
                                     "SELECT count(*) FROM sqlite_master;"));
    }
    return fail(message);
}

void Database::close()
{
    if (db_) {
        if (writeAheadLog_) {
            if (sqlite3_get_autocommit(db_) == 0)
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            // Every commit into the file first, even while another connection
            // holds it (the switch below then fails and the log stays).
            sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            writeAheadLog_ = false;
        }
        sqlite3_close_v2(db_);
        db_ = nullptr;
        registerClosed(this);
    }
    // Every statement and backup of the connection is finished by now, so
    // the connection is gone with its file layer.
    dropLayerOf(this);
    path_.clear();
    key_.clear();
}

bool Database::execute(const QString& sql, const SqlParams& params) { return run(sql, params, nullptr); }

bool Database::executeScript(const QString& sql)
{
    clearError();
    if (!db_)
        return failFromDb();
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_free(err);
        errorCode_ = sqlite3_extended_errcode(db_);
        return fail(msg);
    }
    return true;
}

bool Database::select(const QString& sql, RecordSet* out, const SqlParams& params)
{
    *out = RecordSet();
    return run(sql, params, out);
}

bool Database::run(const QString& sql, const SqlParams& params, RecordSet* out)
{
    clearError();
    if (!db_)
        return failFromDb();
    Statement st(db_, sql);
    if (!st.prepared())
        return failFromDb();
    if (params.size() != sqlite3_bind_parameter_count(st.get()))
        return fail(QStringLiteral("wrong number of parameters"));
    QString refused;
    if (st.bind(params, &refused) != SQLITE_OK)
        return refused.isEmpty() ? failFromDb() : fail(refused);
    int rc;
    if (!out) {
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) { }
        return rc == SQLITE_DONE ? true : failFromDb();
    }
    const int n = sqlite3_column_count(st.get());
    QStringList columns;
    for (int i = 0; i < n; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(st.get(), i));
    std::vector<QVariantList> rows;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << st.column(i);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return failFromDb();
    *out = RecordSet(columns, std::move(rows));
    return true;
}

bool Database::isIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 64 || name[0].isDigit())
        return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))))
            return false;
    return true;
}

bool Database::insert(const QString& table, const SqlRow& values)
{
    clearError();
    if (!isIdentifier(table))
        return fail(QStringLiteral("invalid table name"));
    if (values.empty())
        return fail(QStringLiteral("no values to insert"));
    // Quoted, so that a name that is also an SQL keyword still works.
    const auto quoted = [](const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    QStringList names, marks;
    SqlParams params;
    for (const auto& [name, value] : values) {
        if (!isIdentifier(name))
            return fail(QStringLiteral("invalid column name"));
        names << quoted(name);
        marks << QStringLiteral("?");
        params << value;
    }
    return execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
        params);
}

// Every transaction of the program writes. Taking the write lock at the start
// lets a busy lock be waited out; a read transaction upgraded to a write one
// later in a write-ahead log would fail at once instead.
bool Database::begin() { return execute(QStringLiteral("BEGIN IMMEDIATE")); }
bool Database::commit() { return execute(QStringLiteral("COMMIT")); }
bool Database::rollback() { return execute(QStringLiteral("ROLLBACK")); }

bool Database::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

// ---- Transaction -------------------------------------------------------------

Transaction::Transaction(Database& db)
    : db_(db)
{
    active_ = db_.begin();
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit()
{
    if (!active_)
        return false;
    if (!db_.commit())
        return false; // still active: the destructor rolls back
    active_ = false;
    return true;
}

void Transaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    if (db_.inTransaction()) {
        // The failure that led here is what the caller reports, not the rollback's outcome.
        const QString keep = db_.lastError();
        const int keepCode = db_.errorCode_;
        db_.rollback();
        db_.error_ = keep;
        db_.errorCode_ = keepCode;
    }
}

} // namespace platform
