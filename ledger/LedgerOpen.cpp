// Opening a ledger: a SQLite file under its lock, moved aside when it is
// damaged, or a server's database, migrated by one program at a time.

#include "Clock.h"
#include "Ledger.h"
#include "LedgerSchema.h"
#include "LedgerStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

int gConnections = 0;

QString NextConnection()
{
    return QStringLiteral("morvane-ledger-%1").arg(++gConnections);
}

// Creates the file owner-only when missing, so SQLite's -wal and -shm,
// which copy its mode, are owner-only too. *fresh: nothing stored in it yet.
bool PrepareFile(const QString &path, bool *fresh)
{
    QFile file(path);
    *fresh = !file.exists() || file.size() == 0;
    return file.exists() || file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
}

// Moves a damaged file and its journal aside; the new name, or empty.
QString MoveAside(const QString &path)
{
    const QString base = path + QStringLiteral(".broken-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFile::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(path, target))
        return {};
    // A journal left beside a new file would be replayed into it.
    QFile::rename(path + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return target;
}

void SetResult(QString *message, Ledger::OpenStatus *status, Ledger::OpenStatus s, const QString &text)
{
    if (status)
        *status = s;
    if (message)
        *message = text;
}

// A live owner is never stale by age (time 0); a dead one's lock is
// taken over, by its pid or, failing that, by its released flock.
// nullptr with *refusal set when it cannot be had.
std::unique_ptr<QLockFile> TakeLock(const QString &path, Ledger::OpenStatus *refusal)
{
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() != QLockFile::LockFailedError) {
        *refusal = Ledger::OpenStatus::Failed;
        return nullptr;
    }
    if (!lock->removeStaleLockFile() || !lock->tryLock(0)) {
        *refusal = Ledger::OpenStatus::Locked;
        return nullptr;
    }
    return lock;
}

} // namespace

std::unique_ptr<Ledger> Ledger::Open(const QString &location, QString *message, OpenStatus *status)
{
    return IsServer(location) ? OpenServer(location, message, status) : OpenFile(location, message, status);
}

std::unique_ptr<Ledger> Ledger::OpenFile(const QString &path, QString *message, OpenStatus *status)
{
    const auto result = [&](OpenStatus s, const QString &text) { SetResult(message, status, s, text); };
    const auto failed = [&](const QString &why) {
        result(OpenStatus::Failed, NoRecords(tr("cannot open the ledger (%1)").arg(why)));
        return nullptr;
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    OpenStatus refusal = OpenStatus::Failed;
    auto lock = TakeLock(path, &refusal);
    if (!lock && refusal == OpenStatus::Locked) {
        result(OpenStatus::Locked, NoRecords(tr("another Morvane is using the ledger")));
        return nullptr;
    }
    if (!lock)
        return failed(tr("its lock file cannot be made"));

    bool fresh = false;
    if (!PrepareFile(path, &fresh))
        return failed(QFileInfo(path).fileName());
    auto store = std::make_unique<LedgerStore>(QStringLiteral("QSQLITE"), NextConnection());
    QSqlDatabase &db = store->db();
    db.setDatabaseName(path);

    int version = db.open() ? LedgerSqlite::UserVersion(db) : -1;
    if (version > LedgerSchema::kCurrent) {
        result(OpenStatus::Newer, NoRecords(tr("the ledger comes from a newer Morvane and is left as it is")));
        return nullptr;
    }
    OpenStatus opened = fresh ? OpenStatus::Fresh : OpenStatus::Ok;
    QString movedTo;
    if (!fresh && (version < 0 || !LedgerSqlite::LooksSound(db))) {
        db.close();
        movedTo = MoveAside(path);
        if (movedTo.isEmpty() || !PrepareFile(path, &fresh) || !db.open())
            return failed(tr("the ledger is damaged and cannot be moved aside"));
        version = 0;
        opened = OpenStatus::Recovered;
    }
    if (version < 0 || !QFile::setPermissions(path, kOwnerOnly))
        return failed(db.lastError().text());
    QString error;
    if (!LedgerSqlite::Configure(db) || !LedgerSchema::Migrate(db, version, &error))
        return failed(error.isEmpty() ? db.lastError().text() : error);

    store->SetDialect(LedgerDialect::Sqlite(db));
    result(opened, opened == OpenStatus::Recovered
                       ? tr("the ledger was damaged: it is moved to %1 and a new one is made").arg(movedTo)
                       : QString());
    return std::unique_ptr<Ledger>(new Ledger(std::move(lock), std::move(store)));
}

// Many programs share a server's database: no lock file, nothing moved
// aside; the first to find it empty creates the schema while the others
// wait on a lock in the database.
std::unique_ptr<Ledger> Ledger::OpenServer(const QString &location, QString *message, OpenStatus *status)
{
    const QUrl url(location);
    const QString server = QStringLiteral("%1:%2").arg(url.host()).arg(url.port(5432));
    const auto failed = [&](const QString &text) {
        SetResult(message, status, OpenStatus::Failed, NoRecords(text));
        return nullptr;
    };
    // The driver's own last words ("Connection refused"), never with the password.
    const auto reason = [&](const QSqlError &error) {
        QString text = error.databaseText().section(QLatin1Char('\n'), 0, 0).section(QLatin1String(": "), -1).trimmed();
        if (text.isEmpty())
            text = error.text();
        return url.password().isEmpty() ? text : text.replace(url.password(), QStringLiteral("***"));
    };
    const QString database = url.path().mid(1);
    if (!url.isValid() || url.host().isEmpty() || database.isEmpty())
        return failed(tr("the ledger's address is incomplete (postgresql://user:password@host:port/database)"));

    auto store = std::make_unique<LedgerStore>(QStringLiteral("QPSQL"), NextConnection());
    QSqlDatabase &db = store->db();
#ifdef Q_OS_WIN
    // There is no PostgreSQL client library for the Windows build.
    if (!db.isValid())
        return failed(tr("the Windows build has no shared ledger (PostgreSQL)"));
#else
    if (!db.isValid())
        return failed(tr("the PostgreSQL driver (libqt6sql6-psql) is missing"));
#endif
    db.setHostName(url.host());
    db.setPort(url.port(5432));
    db.setDatabaseName(database);
    db.setUserName(url.userName());
    db.setPassword(url.password());
    // A server that does not answer must not hold the run up for long.
    QStringList options{QStringLiteral("connect_timeout=5")};
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options << key + QLatin1Char('=') + value;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        if (LedgerPostgres::LoginRefused(error))
            return failed(tr("the ledger server %1 refused the login of user %2 (wrong user, password or database)")
                              .arg(server, url.userName()));
        return failed(tr("cannot reach the ledger server %1 (%2)").arg(server, reason(error)));
    }

    if (!LedgerPostgres::LockMigrations(db, true))
        return failed(tr("cannot use the ledger %1 (%2)").arg(server, reason(db.lastError())));
    const int version = LedgerPostgres::Version(db);
    if (version > LedgerSchema::kCurrent) {
        SetResult(message, status, OpenStatus::Newer,
                  NoRecords(tr("the ledger %1 comes from a newer Morvane and is left as it is").arg(server)));
        return nullptr;
    }
    QString error;
    if (version < 0 || !LedgerSchema::Migrate(db, version, &error))
        return failed(
            tr("cannot use the ledger %1 (%2)").arg(server, error.isEmpty() ? reason(db.lastError()) : error));
    LedgerPostgres::LockMigrations(db, false);
    store->SetDialect(LedgerDialect::Postgres());
    SetResult(message, status, version == 0 ? OpenStatus::Fresh : OpenStatus::Ok, QString());
    return std::unique_ptr<Ledger>(new Ledger(nullptr, std::move(store)));
}
