#include "Cli.h"

#include "Commands.h"
#include "Interrupts.h"
#include "Ledger.h"
#include "SharedRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

namespace Cli {

namespace {

const char *const kCommands[] = {"batch",  "site", "merge",      "export", "help",     "-h",
                                 "--help", "-?",   "--help-all", "-v",     "--version"};

const QString kSynopsis =
    QStringLiteral("Checks domains without a window.\n"
                   "\n"
                   "  morvane batch LIST [options]    the batch check of a domain list (\"-\": standard input)\n"
                   "  morvane site DOMAIN [options]   one domain's overview and ranking keywords\n"
                   "  morvane merge OUT FILE...       shard tables (batch --shard) joined in list order\n"
                   "  morvane export --run NAME       a named run's whole table, from the ledger\n"
                   "  morvane                         opens the window\n"
                   "\n"
                   "Exit codes: 0 every figure fetched; 1 some failed; 2 bad arguments, unreadable\n"
                   "input, an unwritable table or a ledger server that cannot be used; 130\n"
                   "interrupted (the figures so far are stored and written).");

struct Parsed
{
    QString error; // "" when the arguments make a run
    QString command;
    BatchOptions batch;
    SiteOptions site;
    MergeOptions merge;
    ExportOptions exported;
};

// The options each command takes, by their long names.
const QHash<QString, QStringList> kAllowed{
    {QStringLiteral("batch"),
     {"out", "format", "append", "rest-every", "rest-seconds", "resume", "retry-failed", "ledger", "no-ledger", "quiet",
      "shard", "run", "claim-timeout", "keep-going-on-block"}},
    {QStringLiteral("site"), {"out", "format", "append", "keywords-only", "ledger", "no-ledger", "quiet"}},
    {QStringLiteral("merge"), {"format", "quiet"}},
    {QStringLiteral("export"), {"out", "format", "ledger", "no-ledger", "quiet", "run"}},
};

Parsed Parse(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                                 QStringLiteral("Write the table to <file> (\"-\": standard output, the default, but "
                                                "none for batch --run); an existing file is replaced."),
                                 QStringLiteral("file"));
    const QCommandLineOption format(
        {QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("txt (GBK, as the window saves), csv or xlsx; by default the suffix of --out, else txt."),
        QStringLiteral("format"));
    const QCommandLineOption append(QStringLiteral("append"),
                                    QStringLiteral("Append to the txt file, as the window's save does."));
    const QCommandLineOption restEvery(QStringLiteral("rest-every"),
                                       QStringLiteral("batch: rest after every <rows> rows (default 10; 0: never)."),
                                       QStringLiteral("rows"), QStringLiteral("10"));
    const QCommandLineOption restSeconds(QStringLiteral("rest-seconds"),
                                         QStringLiteral("batch: rest this long, 0 to 65 (default 1)."),
                                         QStringLiteral("seconds"), QStringLiteral("1"));
    const QCommandLineOption resume(QStringLiteral("resume"),
                                    QStringLiteral("batch: continue the ledger's unfinished run of this list."));
    const QCommandLineOption retry(QStringLiteral("retry-failed"),
                                   QStringLiteral("batch: fetch only the failed cells of the last run of this list."));
    const QCommandLineOption keywordsOnly(QStringLiteral("keywords-only"),
                                          QStringLiteral("site: the keywords alone, one per line."));
    const QCommandLineOption ledger(
        QStringLiteral("ledger"),
        QStringLiteral("The ledger file (default: the window's, in the user's data folder; \"none\": no ledger), "
                       "or a shared one on a server: postgresql://user[:password]@host[:port]/database."),
        QStringLiteral("path"));
    const QCommandLineOption shard(QStringLiteral("shard"),
                                   QStringLiteral("batch: only the rows whose line number modulo N is I (0 to N-1); "
                                                  "the table carries line numbers for morvane merge."),
                                   QStringLiteral("I/N"));
    const QCommandLineOption run(QStringLiteral("run"),
                                 QStringLiteral("batch: work on the ledger's run <name> with other machines, "
                                                "claiming rows; export: that run's table."),
                                 QStringLiteral("name"));
    const QCommandLineOption claimTimeout(
        QStringLiteral("claim-timeout"),
        QStringLiteral("batch --run: rows of a machine silent this long are taken over (default 60)."),
        QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption keepGoing(
        QStringLiteral("keep-going-on-block"),
        QStringLiteral("Go on when a service blocks a request; by default the run stops there (--resume goes on)."));
    const QCommandLineOption noLedger(QStringLiteral("no-ledger"), QStringLiteral("Run without the ledger."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress on standard error."));
    parser.setApplicationDescription(kSynopsis);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("batch, site, merge or export"));
    parser.addPositionalArgument(QStringLiteral("arguments"),
                                 QStringLiteral("the list file; the domain; the merged table and the shard tables"));
    const QList<QCommandLineOption> options{out,    format, append,       restEvery,    restSeconds,
                                            resume, retry,  keywordsOnly, ledger,       noLedger,
                                            quiet,  shard,  run,          claimTimeout, keepGoing};
    parser.addOptions(options);

    Parsed p;
    if (!parser.parse(arguments)) {
        p.error = parser.errorText();
        return p;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
        return p;
    const QStringList positional = parser.positionalArguments();
    p.command = positional.value(0);
    if (p.command == QLatin1String("help"))
        return p;
    if (!kAllowed.contains(p.command)) {
        p.error = QStringLiteral("unknown command \"%1\"; see morvane --help").arg(p.command);
        return p;
    }
    const QStringList given = positional.mid(1);
    if (p.command == QLatin1String("merge") ? given.size() < 2
                                            : given.size() != (p.command == QLatin1String("export") ? 0 : 1)) {
        const QHash<QString, QString> takes{
            {QStringLiteral("batch"), QStringLiteral("one list file")},
            {QStringLiteral("site"), QStringLiteral("one domain")},
            {QStringLiteral("merge"), QStringLiteral("the table to write and the shard tables")},
            {QStringLiteral("export"), QStringLiteral("no file but --out")}};
        p.error = QStringLiteral("%1 takes %2").arg(p.command, takes[p.command]);
        return p;
    }
    for (const QCommandLineOption &option : options) {
        if (parser.isSet(option) && !kAllowed[p.command].contains(option.names().constLast()))
            p.error = QStringLiteral("--%1 is not an option of %2").arg(option.names().constLast(), p.command);
    }
    const bool isBatch = p.command == QLatin1String("batch");
    // merge reads only --format from these, through the site's.
    RunOptions &common = isBatch                                ? static_cast<RunOptions &>(p.batch)
                         : p.command == QLatin1String("export") ? static_cast<RunOptions &>(p.exported)
                                                                : p.site;
    // A machine of a shared run writes a table only when asked: the run's is in the ledger.
    common.out.path = parser.isSet(out)              ? parser.value(out)
                      : parser.isSet(run) && isBatch ? QString()
                                                     : QStringLiteral("-");
    common.out.append = parser.isSet(append);
    if (parser.isSet(format)) {
        const std::optional<TableExport::Format> named = TableExport::FormatNamed(parser.value(format));
        if (!named)
            p.error = QStringLiteral("--format takes txt, csv or xlsx, not \"%1\"").arg(parser.value(format));
        common.out.format = named.value_or(TableExport::Format::Txt);
    } else {
        common.out.format = TableExport::FormatOfPath(common.out.path);
    }
    // The default is looked up only when used: it creates its folder.
    if (parser.isSet(noLedger) || parser.value(ledger) == QLatin1String("none") ||
        !kAllowed[p.command].contains(QStringLiteral("ledger")))
        common.ledgerPath.clear();
    else
        common.ledgerPath = parser.isSet(ledger) ? parser.value(ledger) : Ledger::DefaultPath();
    common.quiet = parser.isSet(quiet);
    p.batch.list = p.site.domain = given.value(0);
    p.batch.rowsPerStretch = parser.value(restEvery);
    p.batch.restSeconds = parser.value(restSeconds);
    p.batch.resume = parser.isSet(resume);
    p.batch.retryFailed = parser.isSet(retry);
    p.batch.pauseOnBlock = !parser.isSet(keepGoing);
    p.site.keywordsOnly = parser.isSet(keywordsOnly);
    p.merge.out = given.value(0);
    p.merge.files = given.mid(1);
    if (parser.isSet(format))
        p.merge.format = common.out.format;
    p.batch.runName = p.exported.runName = parser.value(run);
    if (parser.isSet(shard)) {
        p.batch.shard = Shards::Parse(parser.value(shard));
        if (!p.batch.shard)
            p.error =
                QStringLiteral("--shard takes I/N with I from 0 to N-1, as 0/4, not \"%1\"").arg(parser.value(shard));
        if (parser.isSet(append))
            p.error = QStringLiteral("--append does not go with --shard: a shard's table is written whole");
    }
    bool seconds = false;
    p.batch.claimSeconds = parser.value(claimTimeout).toInt(&seconds);
    if (!seconds || p.batch.claimSeconds < 1 || p.batch.claimSeconds > 86400)
        p.error = QStringLiteral("--claim-timeout takes 1 to 86400 seconds");
    if (parser.isSet(run) && parser.value(run).trimmed().isEmpty())
        p.error = QStringLiteral("--run takes a name");
    if (parser.isSet(run) && (p.batch.resume || p.batch.retryFailed))
        p.error = QStringLiteral("--run continues its run by itself; --resume and --retry-failed do not go with it");
    if (parser.isSet(claimTimeout) && !parser.isSet(run))
        p.error = QStringLiteral("--claim-timeout goes with --run");
    if (p.command == QLatin1String("export") && !parser.isSet(run))
        p.error = QStringLiteral("export takes --run NAME");
    return p;
}

} // namespace

bool Wants(int argc, char **argv)
{
    if (argc < 2)
        return false;
    for (const char *command : kCommands) {
        if (std::strcmp(argv[1], command) == 0)
            return true;
    }
    return false;
}

int Main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The same folders as the window's: one ledger, one settings file.
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QCommandLineParser parser;
    const Parsed parsed = Parse(parser, QCoreApplication::arguments());
    if (!parsed.error.isEmpty()) {
        Tell(parsed.error);
        return kBadInput;
    }
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parsed.command.isEmpty() || parsed.command == QLatin1String("help"))
        parser.showHelp(0);
    if (parsed.command == QLatin1String("merge"))
        return Merge(parsed.merge);
    if (parsed.command == QLatin1String("export"))
        return Export(parsed.exported);
    Config config = Config::FromEnvironment();
    QString rulesMessage;
    config.rules = PageRules::Load(PageRules::UserFile(), &rulesMessage);
    if (!rulesMessage.isEmpty())
        Tell(rulesMessage);
    Interrupts interrupts;
    if (parsed.command == QLatin1String("batch") && !parsed.batch.runName.isEmpty())
        return SharedRunCommand(config, parsed.batch, &interrupts).Run();
    if (parsed.command == QLatin1String("batch"))
        return BatchCommand(config, parsed.batch, &interrupts).Run();
    return SiteCommand(config, parsed.site, &interrupts).Run();
}

} // namespace Cli
