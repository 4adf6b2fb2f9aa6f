#include "Ledger.h"

#include "Clock.h"
#include "LedgerSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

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

QDateTime FromMs(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

Batch::CellState StateOf(int stored)
{
    switch (stored) {
    case 1:
        return Batch::CellState::Done;
    case 2:
        return Batch::CellState::Failed;
    default:
        return Batch::CellState::Pending;
    }
}

int Stored(Batch::CellState state)
{
    return state == Batch::CellState::Done ? 1 : state == Batch::CellState::Failed ? 2 : 0;
}

bool Exec(QSqlQuery &q, QSqlError *error)
{
    if (q.exec())
        return true;
    *error = q.lastError();
    return false;
}

void SetResult(QString *message, Ledger::OpenStatus *status, Ledger::OpenStatus s, const QString &text)
{
    if (status)
        *status = s;
    if (message)
        *message = text;
}

int gConnections = 0;
constexpr int kServerChunk = 500;

} // namespace

QString Ledger::DefaultPath()
{
    // Local, not roaming, on Windows: the ledger is large and belongs to this machine.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/ledger.sqlite");
}

namespace {
QString Beside(const QString &location)
{
    const bool file = !location.isEmpty() && location != QLatin1String("none") && !Ledger::IsServer(location);
    return file ? QFileInfo(location).absolutePath()
                : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
} // namespace

QString Ledger::DiagnosticsFolder(const QString &location)
{
    return Beside(location) + QStringLiteral("/diagnostics");
}

QString Ledger::CookieFile(const QString &location)
{
    return Beside(location) + QStringLiteral("/cookies.txt");
}

QString Ledger::ListKey(const QStringList &domains)
{
    return LedgerSchema::ListKey(domains);
}

QString Ledger::NoRecords(const QString &reason)
{
    return tr("%1; this run keeps no records").arg(reason);
}

bool Ledger::IsServer(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

std::unique_ptr<Ledger> Ledger::Open(const QString &path, QString *message, OpenStatus *status)
{
    if (IsServer(path))
        return OpenServer(path, message, status);
    const auto result = [&](OpenStatus s, const QString &text) { SetResult(message, status, s, text); };
    const auto failed = [&](const QString &why) {
        result(OpenStatus::Failed, NoRecords(tr("cannot open the ledger (%1)").arg(why)));
        return nullptr;
    };
    QDir().mkpath(QFileInfo(path).absolutePath());

    // A live owner is never stale by age (time 0); a dead one's lock is
    // taken over, by its pid or, failing that, by its released flock.
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return failed(tr("its lock file cannot be made"));
        if (!lock->removeStaleLockFile() || !lock->tryLock(0)) {
            result(OpenStatus::Locked, NoRecords(tr("another Morvane is using the ledger")));
            return nullptr;
        }
    }

    bool fresh = false;
    if (!PrepareFile(path, &fresh))
        return failed(QFileInfo(path).fileName());
    const QString name = QStringLiteral("morvane-ledger-%1").arg(++gConnections);
    std::unique_ptr<Ledger> ledger(new Ledger(std::move(lock), name));
    QSqlDatabase &db = ledger->mDb;
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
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

    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM runs")) && q.next())
        ledger->mNextRun = q.value(0).toLongLong();
    if (q.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM site_scans")) && q.next())
        ledger->mNextScan = q.value(0).toLongLong();
    q.finish();

    result(opened, opened == OpenStatus::Recovered
                       ? tr("the ledger was damaged: it is moved to %1 and a new one is made").arg(movedTo)
                       : QString());
    return ledger;
}

// Many programs share a server's database: no lock file, nothing moved
// aside; the first to find it empty creates the schema while the others
// wait on a lock in the database.
std::unique_ptr<Ledger> Ledger::OpenServer(const QString &location, QString *message, OpenStatus *status)
{
    const QUrl url(location);
    const QString server = QStringLiteral("%1:%2").arg(url.host()).arg(url.port(5432));
    const auto failed = [&](const QString &text) {
        SetResult(message, status, OpenStatus::Failed, text);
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
        return failed(
            NoRecords(tr("the ledger's address is incomplete (postgresql://user:password@host:port/database)")));

    const QString name = QStringLiteral("morvane-ledger-%1").arg(++gConnections);
    std::unique_ptr<Ledger> ledger(new Ledger(nullptr, name));
    ledger->mServer = true;
    QSqlDatabase &db = ledger->mDb;
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
#ifdef Q_OS_WIN
    // There is no PostgreSQL client library for the Windows build.
    if (!db.isValid())
        return failed(NoRecords(tr("the Windows build has no shared ledger (PostgreSQL)")));
#else
    if (!db.isValid())
        return failed(NoRecords(tr("the PostgreSQL driver (libqt6sql6-psql) is missing")));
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
            return failed(
                NoRecords(tr("the ledger server %1 refused the login of user %2 (wrong user, password or database)")
                              .arg(server, url.userName())));
        return failed(NoRecords(tr("cannot reach the ledger server %1 (%2)").arg(server, reason(error))));
    }

    if (!LedgerPostgres::LockMigrations(db, true))
        return failed(NoRecords(tr("cannot use the ledger %1 (%2)").arg(server, reason(db.lastError()))));
    const int version = LedgerPostgres::Version(db);
    if (version > LedgerSchema::kCurrent) {
        SetResult(message, status, OpenStatus::Newer,
                  NoRecords(tr("the ledger %1 comes from a newer Morvane and is left as it is").arg(server)));
        return nullptr;
    }
    QString error;
    if (version < 0 || !LedgerSchema::Migrate(db, version, &error))
        return failed(NoRecords(
            tr("cannot use the ledger %1 (%2)").arg(server, error.isEmpty() ? reason(db.lastError()) : error)));
    LedgerPostgres::LockMigrations(db, false);
    SetResult(message, status, version == 0 ? OpenStatus::Fresh : OpenStatus::Ok, QString());
    return ledger;
}

Ledger::Ledger(std::unique_ptr<QLockFile> lock, const QString &connection)
    : mLock(std::move(lock)), mConnection(connection)
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, [this] { Flush(); });
}

Ledger::~Ledger()
{
    if (mDb.isOpen())
        Flush();
    mDb.close();
    mDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(mConnection);
}

qint64 Ledger::Now()
{
    return Clock::epochMs();
}

void Ledger::Schedule()
{
    if (!mTimer.isActive())
        mTimer.start(mFailing ? kRetryMs : kFlushMs);
}

// On SQLite a statement is bound; on a server its values are written in
// as the driver's own literals, as Qt's binding there would do too, but in
// one round trip instead of a PREPARE, an EXECUTE and a DEALLOCATE.
bool Ledger::Run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!mServer) {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }
    QString text;
    int next = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?') && next < values.size())
            text += Literal(values[next++]);
        else
            text += c;
    }
    return q.exec(text);
}

QString Ledger::Literal(const QVariant &value) const
{
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return mDb.driver()->formatValue(field);
}

// Inserts count rows of width values each. SQLite is quickest reusing one
// single-row statement; a server takes many rows a round trip.
bool Ledger::InsertRows(const QString &head, const QString &tail, int width, int count,
                        const std::function<QVariantList(int)> &values, QSqlError *error)
{
    QSqlQuery q(mDb);
    const QString group =
        QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1String(", ")) + QLatin1Char(')');
    if (!mServer) {
        q.prepare(head + QStringLiteral(" VALUES ") + group + tail);
        for (int i = 0; i < count; ++i) {
            const QVariantList row = values(i);
            for (int v = 0; v < width; ++v)
                q.bindValue(v, row[v]);
            if (!Exec(q, error))
                return false;
        }
        return true;
    }
    for (int start = 0; start < count; start += kServerChunk) {
        QStringList rows;
        for (int i = start; i < std::min(count, start + kServerChunk); ++i) {
            QStringList literals;
            for (const QVariant &v : values(i))
                literals << Literal(v);
            rows << QLatin1Char('(') + literals.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        if (!q.exec(head + QStringLiteral(" VALUES ") + rows.join(QLatin1Char(',')) + tail)) {
            *error = q.lastError();
            return false;
        }
    }
    return true;
}

bool Ledger::Connected()
{
    if (!mReconnect)
        return true;
    mDb.close();
    mReconnect = !mDb.open();
    return !mReconnect;
}

qint64 Ledger::TakeId(const QString &counter, QSqlError *error)
{
    if (!mServer)
        return counter == QLatin1String("runs") ? mNextRun++ : mNextScan++;
    if (!Connected()) {
        *error = mDb.lastError();
        return 0;
    }
    QSqlQuery q(mDb);
    if (q.exec(QStringLiteral("UPDATE id_counters SET next_id = next_id + 1 WHERE name = '%1' RETURNING next_id - 1")
                   .arg(counter)) &&
        q.next())
        return q.value(0).toLongLong();
    *error = q.lastError();
    mReconnect = true;
    return 0;
}

Ledger::NewRun Ledger::MakeRun(qint64 id, const QString &name, const QString &source, const QList<Batch::Row> &rows)
{
    NewRun run{id, name, source, {}, Now(), rows};
    QStringList domains;
    domains.reserve(rows.size());
    for (const Batch::Row &row : rows)
        domains << row.domain();
    run.listKey = ListKey(domains);
    return run;
}

qint64 Ledger::BeginRun(const QString &source, const QList<Batch::Row> &rows)
{
    QSqlError error;
    const qint64 id = TakeId(QStringLiteral("runs"), &error);
    if (!id) {
        emit writeFailed(NoRecords(tr("the ledger cannot begin a new run (%1)").arg(error.text())));
        return 0;
    }
    mNewRuns << MakeRun(id, {}, source, rows);
    KeepPresetFigures(mNewRuns.last());
    Flush();
    return id;
}

qint64 Ledger::BeginNamedRun(const QString &name, const QString &source, const QList<Batch::Row> &rows)
{
    if (const qint64 existing = RunIdByName(name))
        return existing;
    QSqlError error;
    const qint64 id = TakeId(QStringLiteral("runs"), &error);
    const NewRun run = MakeRun(id, name, source, rows);
    bool inserted = false;
    if (!id || !Connected() || !mDb.transaction() || !InsertRun(run, &inserted, &error) || !mDb.commit()) {
        if (!error.isValid())
            error = mDb.lastError();
        if (mDb.isOpen())
            mDb.rollback();
        mReconnect = mServer;
        emit writeFailed(tr("the ledger cannot begin the run \"%1\" (%2)").arg(name, error.text()));
        return 0;
    }
    if (!inserted) // another program created it first
        return RunIdByName(name);
    KeepPresetFigures(run);
    Flush();
    return id;
}

void Ledger::KeepPresetFigures(const NewRun &run)
{
    for (int i = 0; i < run.rows.size(); ++i) {
        for (int f = 0; f < Batch::FigureCount; ++f) {
            const Batch::Figure figure = run.rows[i].figure(f);
            if (figure.state != Batch::CellState::Pending || figure.text != Markers::kPending)
                mFigures.insert({run.id, i, f}, {figure, run.started});
        }
    }
}

qint64 Ledger::RunIdByName(const QString &name)
{
    if (!Connected())
        return 0;
    QSqlQuery q(mDb);
    if (Run(q, QStringLiteral("SELECT id FROM runs WHERE name = ?"), {name}) && q.next())
        return q.value(0).toLongLong();
    mReconnect = mServer && q.lastError().isValid();
    return 0;
}

std::optional<QList<int>> Ledger::Claim(qint64 run, const QString &owner, int maxRows, int timeoutSeconds,
                                        int shardIndex, int shardCount)
{
    // Rows whose figures are still in the buffer must not look unfinished.
    if (!Flush())
        return std::nullopt;
    const qint64 now = Now();
    QSqlQuery q(mDb);
    // On a server, rows another claimer is taking right now are skipped, not waited for.
    const QString sql =
        QStringLiteral("UPDATE run_rows SET claimed_by = ?, claimed_at = ? WHERE run = ? AND row_index IN "
                       "(SELECT row_index FROM run_rows WHERE run = ? AND done = 0 "
                       "AND (claimed_by IS NULL OR claimed_at < ?) AND number % ? = ? "
                       "ORDER BY row_index LIMIT ?%1) RETURNING row_index")
            .arg(mServer ? QLatin1String(" FOR UPDATE SKIP LOCKED") : QLatin1String());
    if (!Run(q, sql,
             {owner, now, run, run, now - qint64(timeoutSeconds) * 1000, std::max(shardCount, 1),
              shardCount > 1 ? shardIndex : 0, maxRows})) {
        mReconnect = mServer;
        return std::nullopt;
    }
    QList<int> rows;
    while (q.next())
        rows << q.value(0).toInt();
    std::sort(rows.begin(), rows.end());
    mOwners.insert(run, owner);
    return rows;
}

bool Ledger::Renew(qint64 run, const QString &owner)
{
    if (!Connected())
        return false;
    QSqlQuery q(mDb);
    if (Run(q, QStringLiteral("UPDATE run_rows SET claimed_at = ? WHERE run = ? AND claimed_by = ? AND done = 0"),
            {Now(), run, owner}))
        return true;
    mReconnect = mServer;
    return false;
}

bool Ledger::Release(qint64 run, const QString &owner)
{
    if (!Flush())
        return false;
    mOwners.remove(run);
    QSqlQuery q(mDb);
    if (Run(q,
            QStringLiteral("UPDATE run_rows SET claimed_by = NULL, claimed_at = NULL WHERE run = ? AND claimed_by = ? "
                           "AND done = 0"),
            {run, owner}))
        return true;
    mReconnect = mServer;
    return false;
}

void Ledger::RecordFigure(qint64 run, int rowIndex, int figure, const Batch::Figure &f)
{
    if (rowIndex < 0 || figure < 0 || figure >= Batch::FigureCount)
        return;
    mFigures.insert({run, rowIndex, figure}, {f, Now()});
    Schedule();
}

void Ledger::FinishRun(qint64 run)
{
    mFinishes.insert(run, Now());
    Flush();
}

qint64 Ledger::RecordSiteScan(const QString &domain, const Site::Overview &overview,
                              const QList<Site::KeywordRow> &keywords)
{
    QSqlError error;
    const qint64 id = TakeId(QStringLiteral("site_scans"), &error);
    mScans << NewScan{{id, domain, {}, overview, keywords}, Now()};
    Schedule();
    return id;
}

int Ledger::pendingWrites() const
{
    return int(mNewRuns.size() + mFigures.size() + mFinishes.size() + mScans.size());
}

bool Ledger::Flush()
{
    mTimer.stop();
    if (pendingWrites() == 0)
        return Connected();
    QSqlError error;
    if (!Connected() || !mDb.transaction() || !WriteBuffer(&error) || !mDb.commit()) {
        if (!error.isValid())
            error = mDb.lastError();
        if (mDb.isOpen())
            mDb.rollback();
        mReconnect = mServer;
        mTimer.start(kRetryMs);
        if (!mFailing) {
            mFailing = true;
            emit writeFailed(
                !mServer && LedgerSqlite::IsFull(error.nativeErrorCode())
                    ? tr("the disk is full: the figures wait in memory and are written once there is room")
                    : tr("the ledger cannot be written (%1): the figures wait in memory, to be written later")
                          .arg(error.text()));
        }
        return false;
    }
    mNewRuns.clear();
    mFigures.clear();
    mFinishes.clear();
    mScans.clear();
    if (mFailing) {
        mFailing = false;
        emit writesResumed();
    }
    return true;
}

// One run and, unless one of that name is there already, its rows. A run
// already there under its id is one whose commit went through while the
// connection broke: sent again, it is skipped, as are scans; figures are
// upserts anyway, so a flush retried after a lost answer stores nothing twice.
bool Ledger::InsertRun(const NewRun &run, bool *inserted, QSqlError *error)
{
    QSqlQuery q(mDb);
    if (!Run(q,
             QStringLiteral("INSERT INTO runs (id, started, finished, source, list_key, name) "
                            "VALUES (?, ?, NULL, ?, ?, ?) ON CONFLICT DO NOTHING"),
             {run.id, run.started, run.source, run.listKey,
              run.name.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(run.name)})) {
        *error = q.lastError();
        return false;
    }
    *inserted = q.numRowsAffected() == 1;
    if (!*inserted)
        return true;
    return InsertRows(
        QStringLiteral("INSERT INTO run_rows (run, row_index, number, domain, done)"), {}, 5, int(run.rows.size()),
        [&](int i) {
            const Batch::Row &row = run.rows[i];
            return QVariantList{run.id, i, row.number, row.domain(), row.complete() ? 1 : 0};
        },
        error);
}

// The buffer in one transaction the caller opened: runs and their rows
// first, so the figures and finishes that follow have them to refer to.
bool Ledger::WriteBuffer(QSqlError *error)
{
    bool inserted = false;
    for (const NewRun &run : qAsConst(mNewRuns)) {
        if (!InsertRun(run, &inserted, error))
            return false;
    }
    if (!WriteFigures(error))
        return false;

    QSqlQuery q(mDb);
    for (auto it = mFinishes.cbegin(); it != mFinishes.cend(); ++it) {
        if (!Run(q, QStringLiteral("UPDATE runs SET finished = ? WHERE id = ?"), {it.value(), it.key()})) {
            *error = q.lastError();
            return false;
        }
    }

    QSqlQuery row(mDb);
    if (!mScans.isEmpty()) {
        q.prepare(QStringLiteral("INSERT INTO site_scans (id, domain, scanned, weight, keywords, traffic, snapshot, "
                                 "indexed) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
        row.prepare(QStringLiteral("INSERT INTO scan_keywords (scan, number, keyword, rank, search_index, "
                                   "indexed_count, title) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
    }
    for (const NewScan &scan : qAsConst(mScans)) {
        // A scan kept while the server was away takes its id now, inside
        // this transaction, so a rollback gives it back.
        const qint64 id = scan.scan.id ? scan.scan.id : TakeId(QStringLiteral("site_scans"), error);
        if (!id)
            return false;
        const Site::Overview &o = scan.scan.overview;
        const QStringList values{scan.scan.domain, QString(), o.weight, o.keywords, o.traffic, o.snapshot, o.indexed};
        q.bindValue(0, id);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i + 1, i == 1 ? QVariant(scan.at) : QVariant(values[i]));
        if (!Exec(q, error))
            return false;
        row.bindValue(0, id);
        for (const Site::KeywordRow &k : scan.scan.keywords) {
            row.bindValue(1, k.number);
            for (int f = 0; f < Site::KeywordFieldCount; ++f)
                row.bindValue(f + 2, k.fields[f]);
            if (!Exec(row, error))
                return false;
        }
    }
    return true;
}

// The figures, then for each row they touched whether it is now complete,
// and the claims of whoever records them here, which are alive.
bool Ledger::WriteFigures(QSqlError *error)
{
    const QList<Cell> cells = mFigures.keys();
    const bool written = InsertRows(
        QStringLiteral("INSERT INTO figures (run, row_index, figure, text, state, landed)"),
        QStringLiteral(" ON CONFLICT (run, row_index, figure) DO UPDATE "
                       "SET text = excluded.text, state = excluded.state, landed = excluded.landed"),
        6, int(cells.size()),
        [&](int i) {
            const Cell &c = cells[i];
            const Landed &landed = *mFigures.constFind(c);
            return QVariantList{c.run, c.row, c.figure, landed.figure.text, Stored(landed.figure.state), landed.at};
        },
        error);
    if (!written)
        return false;

    QMap<qint64, QSet<int>> touched;
    for (const Cell &c : cells)
        touched[c.run].insert(c.row);
    const QString complete = QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(LedgerSchema::RowComplete());
    QSqlQuery q(mDb);
    for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
        QList<int> rows(it->cbegin(), it->cend());
        std::sort(rows.begin(), rows.end());
        QStringList list;
        for (int r : rows)
            list << QString::number(r);
        // Only rows whose state changes are written: a server keeps no
        // needless row versions, and machines on other rows are not blocked.
        const QString done = QStringLiteral("UPDATE run_rows SET done = %1 WHERE run = ? AND row_index IN (%2) "
                                            "AND done <> %1")
                                 .arg(complete, list.join(QLatin1Char(',')));
        const auto owner = mOwners.constFind(it.key());
        if (!Run(q, done, {it.key()}) ||
            (owner != mOwners.cend() &&
             !Run(q, QStringLiteral("UPDATE run_rows SET claimed_at = ? WHERE run = ? AND claimed_by = ? AND done = 0"),
                  {Now(), it.key(), *owner}))) {
            *error = q.lastError();
            return false;
        }
    }
    return true;
}

StoredRun Ledger::LoadRun(qint64 run)
{
    Flush();
    StoredRun out;
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT source, list_key, started, finished, name FROM runs WHERE id = ?"));
    q.addBindValue(run);
    if (!q.exec() || !q.next())
        return out;
    out.id = run;
    out.source = q.value(0).toString();
    out.listKey = q.value(1).toString();
    out.started = FromMs(q.value(2));
    out.finished = FromMs(q.value(3));
    out.name = q.value(4).toString();

    q.prepare(QStringLiteral("SELECT row_index, number, domain FROM run_rows WHERE run = ? ORDER BY row_index"));
    q.addBindValue(run);
    q.exec();
    while (q.next()) {
        Batch::Row row;
        row.number = q.value(1).toInt();
        row.setDomain(q.value(2).toString());
        out.rows.resize(q.value(0).toInt());
        out.rows << row;
    }
    q.prepare(QStringLiteral("SELECT row_index, figure, text, state FROM figures WHERE run = ?"));
    q.addBindValue(run);
    q.exec();
    while (q.next()) {
        const int row = q.value(0).toInt(), figure = q.value(1).toInt();
        if (row < out.rows.size() && figure >= 0 && figure < Batch::FigureCount)
            out.rows[row].setFigure(figure, {q.value(2).toString(), StateOf(q.value(3).toInt())});
    }
    return out;
}

std::optional<StoredRun> Ledger::LoadIfAny(const QString &sql, const QVariant &value)
{
    Flush();
    QSqlQuery q(mDb);
    q.prepare(sql);
    if (value.isValid())
        q.addBindValue(value);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    return LoadRun(id);
}

QList<RunSummary> Ledger::RecentRuns(int limit)
{
    Flush();
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    // Counted by the indexes the resume and the claims use already.
    QString sql = QStringLiteral("SELECT u.id, u.name, u.source, u.started, u.finished, "
                                 "(SELECT COUNT(*) FROM run_rows r WHERE r.run = u.id), "
                                 "(SELECT COUNT(*) FROM run_rows r WHERE r.run = u.id AND r.done = 0), "
                                 "(SELECT COUNT(*) FROM figures f WHERE f.run = u.id AND f.state = %1) "
                                 "FROM runs u WHERE EXISTS (SELECT 1 FROM run_rows r WHERE r.run = u.id) "
                                 "ORDER BY u.id DESC")
                      .arg(Stored(Batch::CellState::Failed));
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QList<RunSummary> runs;
    if (!q.exec(sql))
        return runs;
    while (q.next()) {
        runs << RunSummary{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), FromMs(q.value(3)),
                           FromMs(q.value(4)),      q.value(5).toInt(),    q.value(6).toInt(),    q.value(7).toInt()};
    }
    return runs;
}

std::optional<StoredRun> Ledger::LastRun()
{
    return LoadIfAny(QStringLiteral("SELECT id FROM runs u WHERE EXISTS (SELECT 1 FROM run_rows r WHERE r.run = u.id) "
                                    "ORDER BY id DESC LIMIT 1"),
                     {});
}

std::optional<StoredRun> Ledger::RunByName(const QString &name)
{
    return LoadIfAny(QStringLiteral("SELECT id FROM runs WHERE name = ?"), name);
}

std::optional<StoredRun> Ledger::LastUnfinishedRun()
{
    return LoadIfAny(QStringLiteral("SELECT id FROM runs WHERE finished IS NULL ORDER BY id DESC LIMIT 1"), {});
}

std::optional<StoredRun> Ledger::LastRunOfList(const QStringList &domains)
{
    return LoadIfAny(QStringLiteral("SELECT id FROM runs WHERE list_key = ? ORDER BY id DESC LIMIT 1"),
                     ListKey(domains));
}

QList<Check> Ledger::Checks(const QString &domain, qint64 beforeRun)
{
    Flush();
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT r.run, r.row_index, f.figure, f.text, f.state, f.landed FROM run_rows r "
                             "JOIN runs u ON u.id = r.run "
                             "JOIN figures f ON f.run = r.run AND f.row_index = r.row_index "
                             "WHERE r.domain = ? AND u.finished IS NOT NULL AND r.run < ? "
                             "ORDER BY r.run, r.row_index"));
    q.addBindValue(domain);
    q.addBindValue(beforeRun);
    q.exec();
    QList<Check> checks;
    qint64 lastRun = 0, lastLanded = 0;
    int lastRow = -1;
    const auto close = [&] {
        if (!checks.isEmpty() && lastLanded == 0)
            checks.removeLast(); // nothing in it ever landed
        else if (!checks.isEmpty())
            checks.last().time = QDateTime::fromMSecsSinceEpoch(lastLanded, Qt::UTC);
    };
    while (q.next()) {
        const qint64 run = q.value(0).toLongLong();
        const int row = q.value(1).toInt(), figure = q.value(2).toInt();
        if (run != lastRun || row != lastRow) {
            close();
            checks << Check{run, {}, {}};
            lastRun = run;
            lastRow = row;
            lastLanded = 0;
        }
        const Batch::CellState state = StateOf(q.value(4).toInt());
        if (figure >= 0 && figure < Batch::FigureCount)
            checks.last().figures[figure] = {q.value(3).toString(), state};
        if (state != Batch::CellState::Pending)
            lastLanded = std::max(lastLanded, q.value(5).toLongLong());
    }
    close();
    std::stable_sort(checks.begin(), checks.end(), [](const Check &a, const Check &b) { return a.time < b.time; });
    return checks;
}

QList<Check> Ledger::History(const QString &domain)
{
    return Checks(domain, std::numeric_limits<qint64>::max());
}

std::optional<Check> Ledger::PreviousCheck(const QString &domain, qint64 beforeRun)
{
    const QList<Check> checks = Checks(domain, beforeRun);
    if (checks.isEmpty())
        return std::nullopt;
    return checks.last();
}

QHash<QString, Check> Ledger::PreviousChecks(qint64 run)
{
    Flush();
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT r.domain, r.run, r.row_index, f.figure, f.text, f.state, f.landed FROM run_rows r "
                             "JOIN runs u ON u.id = r.run "
                             "JOIN figures f ON f.run = r.run AND f.row_index = r.row_index "
                             "WHERE u.finished IS NOT NULL AND r.run < ? "
                             "AND r.domain IN (SELECT domain FROM run_rows WHERE run = ?) "
                             "ORDER BY r.run, r.row_index"));
    q.addBindValue(run);
    q.addBindValue(run);
    q.exec();
    // Rows come oldest run first, so a later check of a domain replaces an
    // earlier one; a row in which nothing landed is no check.
    QHash<QString, Check> previous;
    QHash<QString, std::pair<qint64, int>> current; // domain -> the run and row being read
    while (q.next()) {
        const QString domain = q.value(0).toString();
        const std::pair<qint64, int> at{q.value(1).toLongLong(), q.value(2).toInt()};
        const Batch::CellState state = StateOf(q.value(5).toInt());
        if (state == Batch::CellState::Pending)
            continue;
        Check &check = previous[domain];
        if (current.value(domain) != at) {
            current.insert(domain, at);
            check = Check{at.first, {}, {}};
        }
        const int figure = q.value(3).toInt();
        if (figure >= 0 && figure < Batch::FigureCount)
            check.figures[figure] = {q.value(4).toString(), state};
        const QDateTime landed = FromMs(q.value(6));
        if (landed > check.time)
            check.time = landed;
    }
    return previous;
}

QList<StoredScan> Ledger::SiteScans(const QString &domain)
{
    Flush();
    QList<StoredScan> scans;
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, scanned, weight, keywords, traffic, snapshot, indexed FROM site_scans "
                             "WHERE domain = ? ORDER BY scanned, id"));
    q.addBindValue(domain);
    q.exec();
    while (q.next()) {
        scans << StoredScan{q.value(0).toLongLong(),
                            domain,
                            FromMs(q.value(1)),
                            {q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                             q.value(6).toString()},
                            {}};
    }
    q.prepare(QStringLiteral("SELECT number, keyword, rank, search_index, indexed_count, title FROM scan_keywords "
                             "WHERE scan = ? ORDER BY number"));
    for (StoredScan &scan : scans) {
        q.addBindValue(scan.id);
        q.exec();
        while (q.next()) {
            Site::KeywordRow row;
            row.number = q.value(0).toInt();
            for (int f = 0; f < Site::KeywordFieldCount; ++f)
                row.fields[f] = q.value(f + 1).toString();
            scan.keywords << row;
        }
    }
    return scans;
}

std::optional<StoredScan> Ledger::PreviousScan(const QString &domain, qint64 before)
{
    Flush();
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    // By (domain, scanned, id): the index walks straight to the one row.
    if (before > 0) {
        q.prepare(QStringLiteral(
            "SELECT s.id, s.scanned, s.weight, s.keywords, s.traffic, s.snapshot, s.indexed FROM site_scans s, "
            "site_scans b WHERE b.id = ? AND s.domain = ? AND (s.scanned < b.scanned OR (s.scanned = b.scanned "
            "AND s.id < b.id)) ORDER BY s.scanned DESC, s.id DESC LIMIT 1"));
        q.addBindValue(before);
    } else {
        q.prepare(QStringLiteral("SELECT id, scanned, weight, keywords, traffic, snapshot, indexed FROM site_scans "
                                 "WHERE domain = ? ORDER BY scanned DESC, id DESC LIMIT 1"));
    }
    q.addBindValue(domain);
    if (!q.exec() || !q.next())
        return std::nullopt;
    StoredScan scan{q.value(0).toLongLong(),
                    domain,
                    FromMs(q.value(1)),
                    {q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toString()},
                    {}};
    q.finish();
    q.prepare(QStringLiteral("SELECT number, keyword, rank, search_index, indexed_count, title FROM scan_keywords "
                             "WHERE scan = ? ORDER BY number"));
    q.addBindValue(scan.id);
    if (!q.exec())
        return std::nullopt;
    while (q.next()) {
        Site::KeywordRow row;
        row.number = q.value(0).toInt();
        for (int f = 0; f < Site::KeywordFieldCount; ++f)
            row.fields[f] = q.value(f + 1).toString();
        scan.keywords << row;
    }
    return scan;
}

QList<KeywordRank> Ledger::KeywordHistory(const QString &domain, const QString &keyword)
{
    Flush();
    QList<KeywordRank> history;
    QHash<qint64, qsizetype> at;
    QSqlQuery q(mDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, scanned FROM site_scans WHERE domain = ? ORDER BY scanned, id"));
    q.addBindValue(domain);
    if (!q.exec())
        return history;
    while (q.next()) {
        at.insert(q.value(0).toLongLong(), history.size());
        history.append({q.value(0).toLongLong(), FromMs(q.value(1)), false, {}, {}});
    }
    q.finish();
    // By the keyword first: 52 scans of 1,000 keywords give 52 rows to look at.
    q.prepare(QStringLiteral("SELECT k.scan, k.rank, k.search_index FROM scan_keywords k JOIN site_scans s ON "
                             "s.id = k.scan WHERE k.keyword = ? AND s.domain = ? ORDER BY k.scan, k.number"));
    q.addBindValue(keyword);
    q.addBindValue(domain);
    if (!q.exec())
        return history;
    while (q.next()) {
        const auto it = at.constFind(q.value(0).toLongLong());
        if (it == at.cend() || history[*it].ranked)
            continue; // a keyword twice in a scan: its first row
        KeywordRank &r = history[*it];
        r.ranked = true;
        r.rank = q.value(1).toString();
        r.searchIndex = q.value(2).toString();
    }
    return history;
}

bool Ledger::ClearHistory()
{
    Flush();
    mScans.clear();
    const QString finished = QStringLiteral("(SELECT id FROM runs WHERE finished IS NOT NULL)");
    const QStringList steps{QStringLiteral("DELETE FROM figures WHERE run IN ") + finished,
                            QStringLiteral("DELETE FROM run_rows WHERE run IN ") + finished,
                            QStringLiteral("DELETE FROM runs WHERE finished IS NOT NULL"),
                            QStringLiteral("DELETE FROM scan_keywords"), QStringLiteral("DELETE FROM site_scans")};
    if (!mDb.transaction())
        return false;
    QSqlQuery q(mDb);
    for (const QString &sql : steps) {
        if (!q.exec(sql)) {
            mDb.rollback();
            return false;
        }
    }
    if (!mDb.commit()) {
        mDb.rollback();
        return false;
    }
    if (!mServer)
        LedgerSqlite::Compact(mDb);
    return true;
}
