#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    // (not a finite number, an integer beyond 64 bits, a type of no column)
    // is refused with its reason in *refused, never stored as something else.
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
}

bool Database::busy() const
{
    const int primary = errorCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Database::logNotReadableHere() const
{
    return errorCode_ == SQLITE_CANTOPEN || errorCode_ == SQLITE_READONLY_RECOVERY
        || errorCode_ == SQLITE_READONLY_CANTLOCK;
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

bool Database::openReadOnly(const QString& path, const QByteArray& key)
{
    return open(path, key, Mode::ExistingOnly, Opening::ReadOnly);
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
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Mode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    QByteArray name = QFile::encodeName(path);
    if (opening == Opening::ReadOnly) {
        // Without readonly_shm the -shm file is opened for writing,
        // which another account's file refuses.
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = "file:" + name.toPercentEncoding("/") + "?mode=ro&readonly_shm=1";
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open database");
        errorCode_ = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        return fail(msg);
    }
    rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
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

// ---- how this account may read a file, and the copy ----------------------------

namespace {

const QStringList& sidecars()
{
    static const QStringList names{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return names;
}

void removeWithSidecars(const QString& file)
{
    QFile::remove(file);
    for (const QString& suffix : sidecars())
        QFile::remove(file + suffix);
}

QString reason(int why) { return QString::fromLocal8Bit(std::strerror(why)); }

// The device numbers /proc/locks may list a lock on the file under (hex
// there): stat()'s, and where that parts from it (a btrfs subvolume) its file
// system's own, as the mount table names it.
void addIdsOf(const QString& file, std::set<std::pair<qulonglong, qulonglong>>* ids)
{
    struct statx sx = {};
    if (::statx(AT_FDCWD, QFile::encodeName(file).constData(), 0, STATX_INO | STATX_MNT_ID, &sx) != 0)
        return;
    ids->insert({qulonglong(makedev(sx.stx_dev_major, sx.stx_dev_minor)), qulonglong(sx.stx_ino)});
    if (!(sx.stx_mask & STATX_MNT_ID))
        return;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // "36 25 0:32 / /home rw ... - btrfs /dev/vda2 rw": mount id, parent, device.
    const QByteArray id = QByteArray::number(qulonglong(sx.stx_mnt_id));
    for (QByteArray line = mounts.readLine(); !line.isEmpty(); line = mounts.readLine()) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[0] != id)
            continue;
        const QList<QByteArray> device = fields[2].split(':');
        bool majorOk = false, minorOk = false;
        const uint major = device.value(0).toUInt(&majorOk);
        const uint minor = device.value(1).toUInt(&minorOk);
        if (device.size() == 2 && majorOk && minorOk)
            ids->insert({qulonglong(makedev(major, minor)), qulonglong(sx.stx_ino)});
        return;
    }
}

// Whether a running program holds the file: any lock on it or on its -shm
// file, SQLite's among them, as the system lists them. Read from the list
// rather than tested on a descriptor of our own: closing that would drop
// the locks a connection of this process holds on the same file. Device and
// inode both match: inode numbers repeat across file systems.
bool heldByAProgram(const QString& path)
{
    std::set<std::pair<qulonglong, qulonglong>> ids;
    for (const QString& file : {path, path + QStringLiteral("-shm")})
        addIdsOf(file, &ids);
    QFile locks(QStringLiteral("/proc/locks"));
    if (ids.empty() || !locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // "1: POSIX  ADVISORY  READ 4242 fd:01:1234567 128 128", the device in
    // hex; a "->" line waits for a lock and holds none.
    for (QByteArray line = locks.readLine(); !line.isEmpty(); line = locks.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] == "->")
            continue;
        const QList<QByteArray> id = fields[5].split(':');
        bool majorOk = false, minorOk = false, inodeOk = false;
        const uint major = id.value(0).toUInt(&majorOk, 16);
        const uint minor = id.value(1).toUInt(&minorOk, 16);
        const qulonglong inode = id.value(2).toULongLong(&inodeOk);
        if (id.size() == 3 && majorOk && minorOk && inodeOk && ids.count({qulonglong(makedev(major, minor)), inode}))
            return true;
    }
    return false;
}

// A file the quick check reads whole, or why not; left closed then, with the
// finding as its last error.
Access checked(Database& db, Access opened)
{
    if (db.quickCheck())
        return opened;
    const Access refused = db.busy() ? Access::InUse : Access::Damaged;
    db.close();
    return refused;
}

} // namespace

Access openAsAllowed(Database& db, const QString& path, const QByteArray& key)
{
    if (db.open(path, key))
        return checked(db, db.readOnly() ? Access::ReadOnly : Access::Writable);
    if (db.busy())
        return Access::InUse;
    // This account may not recover the log where it lies. With no program
    // holding the file, the -shm file may be one a power cut left stale.
    if (db.logNotReadableHere() && !heldByAProgram(path))
        return Access::Snapshot;
    if (db.openReadOnly(path, key))
        return checked(db, Access::ReadOnly);
    if (db.busy())
        return Access::InUse;
    return db.logNotReadableHere() ? Access::Snapshot : Access::Damaged;
}

namespace {

class SystemNaming : public Naming { };
SystemNaming systemNaming;
Naming* naming = &systemNaming;

// What a read of the file would see changed if anything wrote it meanwhile.
QByteArray fileState(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("none;");
    return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) + ':'
        + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec))
        + ';';
}

// A new file at to, byte for byte the one at from: 0, or the system's reason.
int copyBytes(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int why = errno;
        ::close(in);
        return why;
    }
    int why = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t put = 0; put < got && why == 0;) {
            const ssize_t n = ::write(out, buffer + put, std::size_t(got - put));
            if (n >= 0)
                put += n;
            else if (errno != EINTR)
                why = errno;
        }
        if (why != 0)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && why == 0)
        why = errno;
    return why;
}

// Private folders of this account's for a snapshot, each locked for as long
// as it is used: the next copy removes one a kill left (no lock on it), never
// one in use. They go into the temporary folder, or into the system's /tmp
// where that cannot be made (TMPDIR naming a folder that is not there, or
// not this account's to write).
const QString kRoomPrefix = QStringLiteral("vlq-snapshot-");

QStringList roomFolders()
{
    QStringList folders{QDir::tempPath()};
    if (folders.first() != QLatin1String("/tmp"))
        folders << QStringLiteral("/tmp");
    return folders;
}

class SnapshotRoom {
public:
    SnapshotRoom()
    {
        // A room is locked only once made, and another copy of this account
        // may take it for a left one meanwhile and remove it: held, it still
        // counts only while it lies at its name, else another is made.
        constexpr int kTries = 8;
        for (const QString& folder : roomFolders()) {
            for (int tries = 0; tries < kTries; ++tries) {
                dir_.emplace(QDir(folder).filePath(kRoomPrefix + QStringLiteral("XXXXXX")));
                if (!dir_->isValid()) {
                    why_ = dir_->errorString();
                    break; // not here: the next folder
                }
                const int why = lockedAtItsName(QFile::encodeName(dir_->path()));
                if (why == 0)
                    return;
                why_ = reason(why);
                // Whatever lies at that name now is not this room's to remove.
                dir_->setAutoRemove(false);
            }
        }
    }
    ~SnapshotRoom()
    {
        if (fd_ < 0)
            return;
        // Removed while still held: the sweep of another copy takes only a
        // room nobody holds.
        dir_->remove();
        ::close(fd_);
    }
    SnapshotRoom(const SnapshotRoom&) = delete;
    SnapshotRoom& operator=(const SnapshotRoom&) = delete;
    bool isValid() const { return fd_ >= 0; }
    // Why no room could be made.
    QString why() const { return why_; }
    QString filePath(const QString& name) const { return dir_->filePath(name); }

private:
    // 0 once the room at path is held, or the system's reason it is not.
    int lockedAtItsName(const QByteArray& path)
    {
        fd_ = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0)
            return errno;
        struct stat held = {}, named = {};
        int why = 0;
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &held) != 0 || ::lstat(path.constData(), &named) != 0)
            why = errno;
        else if (held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            why = ENOENT;
        if (why != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return why;
    }

    std::optional<QTemporaryDir> dir_;
    int fd_ = -1;
    QString why_;
};

void removeLeftSnapshots()
{
    for (const QString& folder : roomFolders()) {
        const QDir temporary(folder);
        const QStringList rooms
            = temporary.entryList({kRoomPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
        for (const QString& name : rooms) {
            const QString path = temporary.filePath(name);
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st = {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                QDir(path).removeRecursively();
            ::close(fd);
        }
    }
}

enum class Taken { Whole, Changing, Failed };

// The file and its -wal copied byte for byte, taken again when either
// changed while it was read (a program started on it meanwhile): one state
// of the two, whose log the copy recovers afresh. *why holds the reason a
// read failed.
Taken snapshot(const QString& source, const QString& copy, int* why)
{
    const QString wal = source + QStringLiteral("-wal");
    for (int tries = 0; tries < 3; ++tries) {
        const QByteArray before = fileState(source) + fileState(wal);
        removeWithSidecars(copy);
        *why = copyBytes(source, copy);
        if (*why == 0 && QFileInfo::exists(wal))
            *why = copyBytes(wal, copy + QStringLiteral("-wal"));
        if (*why != 0)
            return Taken::Failed;
        if (fileState(source) + fileState(wal) == before)
            return Taken::Whole;
    }
    return Taken::Changing;
}

// The source as this account may read it; the snapshot it is read from, if
// any, lives in room. False with the reason, and with *failure for a file in
// use or damaged.
bool openSource(Database& from, std::optional<SnapshotRoom>& room, const QString& source, const QByteArray& key,
    QString* error, CopyFailure* failure)
{
    switch (openAsAllowed(from, source, key)) {
    case Access::Writable:
    case Access::ReadOnly:
        return true;
    case Access::InUse:
        *failure = CopyFailure::InUse;
        *error = from.lastError();
        return false;
    case Access::Damaged:
        *failure = CopyFailure::Damaged;
        *error = from.lastError();
        return false;
    case Access::Snapshot:
        break;
    }
    room.emplace();
    if (!room->isValid()) {
        *error = QStringLiteral("no private folder for a snapshot of the database: ") + room->why();
        return false;
    }
    const QString copy = room->filePath(QStringLiteral("snapshot"));
    int why = 0;
    switch (snapshot(source, copy, &why)) {
    case Taken::Whole:
        break;
    case Taken::Changing:
        // As for a lock: a program is at work on it, and a later try can do.
        *failure = CopyFailure::InUse;
        *error = QStringLiteral("the database kept changing while it was read");
        return false;
    case Taken::Failed:
        *error = QStringLiteral("the database cannot be read: ") + reason(why);
        return false;
    }
    switch (openAsAllowed(from, copy, key)) {
    case Access::Writable:
        return true;
    case Access::Damaged:
        // The file as its last commit left it, read damaged as it would be
        // where it lies.
        *failure = CopyFailure::Damaged;
        break;
    default:
        break;
    }
    *error = from.lastError();
    return false;
}

// 0, or the system's reason the file could not be synced.
int syncFile(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int why = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return why;
}

// The source's pages in a new file at copying, with the rollback journal of
// a file on its own, prepared, read back through its own cipher and on the
// disk. False with the reason, and with *failure for a lock on the source.
bool makeCopy(Database& from, const QString& copying, const QByteArray& key,
    const std::function<bool(Database& copy)>& prepare, QString* error, CopyFailure* failure)
{
    {
        Database to;
        const bool made = to.open(copying, key, Database::Mode::CreateIfMissing) && from.backUpInto(to)
            && to.execute(QStringLiteral("PRAGMA journal_mode=DELETE")) && (!prepare || prepare(to)) && to.quickCheck();
        if (!made) {
            if (to.busy())
                *failure = CopyFailure::InUse;
            *error = to.lastError();
            return false;
        }
    }
    if (const int why = syncFile(copying, O_RDONLY)) {
        *error = QStringLiteral("the copy cannot be synced: ") + reason(why);
        return false;
    }
    return true;
}

// The name is given only where none is: a file that came there meanwhile
// stays. 0, or the system's reason.
int nameOnce(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (naming->renameNoReplace(a.constData(), b.constData()) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a link fails on an existing name too.
    if (naming->link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData()); // left behind, it goes with the next copy
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Nor links (some network and FAT file systems): the run holds the
    // target's lock while it copies, so no program of ours names a file
    // there between the look and the rename.
    struct stat st = {};
    if (::lstat(b.constData(), &st) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

} // namespace

int Naming::renameNoReplace(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Naming::link(const char* from, const char* to) { return ::link(from, to); }

Naming* setNaming(Naming* with)
{
    Naming* previous = naming == &systemNaming ? nullptr : naming;
    naming = with ? with : &systemNaming;
    return previous;
}

namespace {

bool copyWhole(const QString& source, const QString& target, const QByteArray& key, QString* error, CopyFailure& why,
    const std::function<bool(Database& copy)>& prepare)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        *error = QStringLiteral("the target exists");
        return false;
    }
    removeLeftSnapshots();
    // Gone is not damaged.
    if (!QFileInfo::exists(source)) {
        *error = QStringLiteral("file not found");
        return false;
    }
    std::optional<SnapshotRoom> room; // outlives the connection to a snapshot in it
    Database from;
    if (!openSource(from, room, source, key, error, &why))
        return false;
    // Made under this name beside the target until it is whole; one left by
    // a copy cut short is never an exam, and goes now.
    const QString copying = target + QStringLiteral("-copying");
    removeWithSidecars(copying);
    if (!makeCopy(from, copying, key, prepare, error, &why)) {
        removeWithSidecars(copying);
        return false;
    }
    if (const int refused = nameOnce(copying, target)) {
        removeWithSidecars(copying);
        *error = refused == EEXIST ? QStringLiteral("the target exists") : reason(refused);
        return false;
    }
    // The name on the disk.
    syncFile(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

bool copyDatabase(const QString& source, const QString& target, const QByteArray& key, QString* error,
    CopyFailure* failure, const std::function<bool(Database& copy)>& prepare)
{
    CopyFailure unasked = CopyFailure::None;
    CopyFailure& why = failure ? *failure : unasked;
    why = CopyFailure::None;
    if (copyWhole(source, target, key, error, why, prepare))
        return true;
    if (why == CopyFailure::None)
        why = CopyFailure::Other;
    return false;
}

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
