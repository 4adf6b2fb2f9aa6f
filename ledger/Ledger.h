#pragma once
// The ledger: every batch run and single-site scan kept in one database,
// so a run survives a close or a crash, failed cells can be retried and a
// domain's earlier figures shown beside the new ones.
//
// The database is either a SQLite file, which one program owns at a time
// (a lock file beside it), or a PostgreSQL database a team shares: there
// many programs write at once, a run can have a name every machine finds
// it by, and its rows are claimed so that no two machines fetch the same.
//
// Figures are buffered and written by a timer within 250 ms, one
// transaction per flush, so the caller never waits on the disk or the
// network per cell. A write that fails (disk full, server gone) keeps its
// figures in the buffer and reports once; they go out with the next flush
// that succeeds, on a fresh connection to a server. Reads flush first and
// then show only what is stored. Used from one thread, the one it was
// opened on.
//
// Times are stored as milliseconds since the epoch, UTC. Ids are given out
// by the ledger itself: on SQLite from the largest at open, on a server
// from a counter row each taking is an atomic update of.
//
// The parts: LedgerStore (the connection; LedgerDialect is where SQLite
// and PostgreSQL differ), LedgerWrites (the buffer), LedgerClaims (rows
// of shared runs) and LedgerHistory (what is read back). Opening, with
// the lock and the recovery, is in LedgerOpen.cpp.

#include "LedgerTypes.h"
#include "TestSeam.h"

#include <QHash>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class LedgerClaims;
class LedgerHistory;
class LedgerStore;
class LedgerWrites;
class QSqlError;

class Ledger final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Ledger)

public:
    enum class OpenStatus {
        Ok,        // an existing ledger, brought up to the current schema
        Fresh,     // none was there: created
        Recovered, // the old file was damaged: moved aside, a fresh one started
        Newer,     // written by a newer Morvane: left untouched, nullptr
        Locked,    // another Morvane owns it (SQLite only): nullptr
        Failed,    // could not be created, opened or reached at all: nullptr
    };
    Q_ENUM(OpenStatus)

    static constexpr int kSchemaVersion = 4;
    static constexpr int kFlushMs = 250;
    static constexpr int kRetryMs = 5000; // after a failed write

    // <app data>/ledger.sqlite; creates the folder.
    static QString DefaultPath();
    // Where pages the rules could not read are kept: beside a ledger file,
    // else (a server, or none) in the app data folder.
    static QString DiagnosticsFolder(const QString &location);
    // Where the services' cookies are kept, the same way beside the ledger.
    static QString CookieFile(const QString &location);
    // A hash of the domain list in import order: the same list, the same key.
    static QString ListKey(const QStringList &domains);

    // What is said when a run goes on without the ledger, and why.
    static QString NoRecords(const QString &reason);
    // True for postgresql://user[:password]@host[:port]/database (also
    // postgres://; query items such as ?sslmode=require go to the driver).
    static bool IsServer(const QString &location);

    // location: a SQLite file path, or a server as IsServer takes it.
    // *message is set (in Chinese, for the user) for Recovered, Newer,
    // Locked and Failed, and cleared otherwise; a server's is named by host
    // and port, never with its password.
    static std::unique_ptr<Ledger> Open(const QString &location, QString *message = nullptr,
                                        OpenStatus *status = nullptr);
    ~Ledger() override; // flushes what it can

    // Starts a run and writes its rows now (figures already set in rows are
    // kept too). The id is valid even if the write has to wait. On a server
    // the id comes from the server: 0 (and writeFailed) if it is unreachable.
    qint64 BeginRun(const QString &source, const QList<Batch::Row> &rows);
    // The run called name: created with these rows (written now, once) if
    // there is none, else the existing one, whatever its rows. Of programs
    // creating it at once, all get the one run. 0 if the database failed.
    qint64 BeginNamedRun(const QString &name, const QString &source, const QList<Batch::Row> &rows);
    // The latest figure of a cell wins. Buffered; written within kFlushMs.
    void RecordFigure(qint64 run, int rowIndex, int figure, const Batch::Figure &f);
    // Marks the run done and writes now.
    void FinishRun(qint64 run);
    // Stored at the next flush; the id is valid at once (0 on a server it
    // cannot reach: the scan is still stored once it is back).
    qint64 RecordSiteScan(const QString &domain, const Site::Overview &overview,
                          const QList<Site::KeywordRow> &keywords);

    // Writes everything buffered in one transaction. False if it failed;
    // the buffer is then kept whole.
    bool Flush();
    // Runs, figures, finishes and scans buffered but not yet stored.
    int pendingWrites() const;

    // Claims up to maxRows rows of the run for owner and gives their
    // indexes, lowest first: rows with a figure still pending that nobody
    // holds, or whose holder was last heard of over timeoutSeconds ago (by
    // this ledger's clock: the machines' clocks should agree). Rows the
    // owner holds already are not given again. With shardCount > 1, only
    // rows whose number (the line in the list) modulo shardCount is
    // shardIndex. Two ledgers on one database never get the same row.
    // Flushes first; each flush with figures of the run renews the claims
    // of the run's last claimer on this ledger. nullopt if the database
    // failed, which is not the empty list of "nothing left to claim".
    std::optional<QList<int>> Claim(qint64 run, const QString &owner, int maxRows, int timeoutSeconds,
                                    int shardIndex = 0, int shardCount = 1);
    // Marks the owner's claims on unfinished rows as heard of now.
    bool Renew(qint64 run, const QString &owner);
    // Flushes, then gives the owner's rows not yet complete back to others.
    bool Release(qint64 run, const QString &owner);

    // The newest runs that have rows, newest first; limit 0: all of them.
    QList<RunSummary> RecentRuns(int limit);
    std::optional<StoredRun> RunByName(const QString &name);
    // The newest run that has rows.
    std::optional<StoredRun> LastRun();
    std::optional<StoredRun> LastUnfinishedRun();
    // The newest run (finished or not) of exactly this list.
    std::optional<StoredRun> LastRunOfList(const QStringList &domains);
    // An empty StoredRun (id 0) if there is none.
    StoredRun LoadRun(qint64 run);

    // The domain's rows (matched as written) in finished runs that have a
    // landed figure, oldest first.
    QList<Check> History(const QString &domain);
    // The newest of those from a run older than beforeRun.
    std::optional<Check> PreviousCheck(const QString &domain, qint64 beforeRun);
    // The same for every domain of a run at once, by domain: what a table
    // of 32,767 rows needs, in one query.
    QHash<QString, Check> PreviousChecks(qint64 run);
    QList<StoredScan> SiteScans(const QString &domain); // oldest first
    // The domain's newest scan stored before scan `before` (the newest of
    // all when `before` is 0), with its keywords; nullopt for none.
    std::optional<StoredScan> PreviousScan(const QString &domain, qint64 before = 0);
    // The keyword (matched as stored) in every stored scan of the domain,
    // oldest first; a scan without it gives a row that is not ranked.
    QList<KeywordRank> KeywordHistory(const QString &domain, const QString &keyword);
    // Removes finished runs and all scans. Unfinished runs stay: one may be
    // running now, and another is what a resume would offer.
    bool ClearHistory();

signals:
    // Once per spell of failing writes; writesResumed ends the spell.
    void writeFailed(const QString &message);
    void writesResumed();

private:
    friend struct TestSeam<Ledger>;
    // The Qt SQL connection, for tests that reach past the ledger.
    QString connectionName() const;

    Ledger(std::unique_ptr<QLockFile> lock, std::unique_ptr<LedgerStore> store);
    static std::unique_ptr<Ledger> OpenFile(const QString &path, QString *message, OpenStatus *status);
    static std::unique_ptr<Ledger> OpenServer(const QString &location, QString *message, OpenStatus *status);
    void Schedule();
    void WriteFailed(const QSqlError &error);

    std::unique_ptr<QLockFile> mLock; // SQLite only
    std::unique_ptr<LedgerStore> mStore;
    std::unique_ptr<LedgerWrites> mWrites;
    std::unique_ptr<LedgerClaims> mClaims;
    std::unique_ptr<LedgerHistory> mHistory;
    QTimer mTimer;
    bool mFailing = false;
};
