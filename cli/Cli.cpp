#include "Cli.h"

#include "Commands.h"
#include "CookieStore.h"
#include "HTTPPage2.h"
#include "Interrupts.h"
#include "Ledger.h"
#include "NetworkSettings.h"
#include "Progress.h"
#include "RulesCheck.h"
#include "SharedRun.h"
#include "Texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QNetworkAccessManager>
#include <QSettings>

#include <cstdio>

namespace Cli {

namespace {

// Qt's own options for a window, and the session manager's -session: these
// alone still open it. true: the option takes the next word as its value.
const QHash<QString, bool> kWindowOptions{
    {QStringLiteral("-platform"), true},        {QStringLiteral("-platformpluginpath"), true},
    {QStringLiteral("-platformtheme"), true},   {QStringLiteral("-plugin"), true},
    {QStringLiteral("-qwindowgeometry"), true}, {QStringLiteral("-qwindowicon"), true},
    {QStringLiteral("-qwindowtitle"), true},    {QStringLiteral("-session"), true},
    {QStringLiteral("-display"), true},         {QStringLiteral("-geometry"), true},
    {QStringLiteral("-style"), true},           {QStringLiteral("-stylesheet"), true},
    {QStringLiteral("-reverse"), false},        {QStringLiteral("-widgetcount"), false}};

QString Synopsis()
{
    return Text::tr("Checks domains without a window.\n"
                    "\n"
                    "  morvane batch LIST [options]    the batch check of a domain list (\"-\": standard input)\n"
                    "  morvane site DOMAIN [options]   one domain's overview and ranking keywords\n"
                    "  morvane merge OUT FILE...       shard tables (batch --shard) joined in list order\n"
                    "  morvane export --run NAME       a named run's whole table, from the ledger\n"
                    "  morvane export --last | --id N  the newest run's table, or run N's\n"
                    "  morvane runs                    the ledger's latest runs, newest first\n"
                    "  morvane cookies [--clear]       the cookies kept for the services: how many; --clear\n"
                    "                                  forgets them\n"
                    "  morvane rules check FILE        what the page rules read on a saved page\n"
                    "  morvane                         opens the window\n"
                    "\n"
                    "Exit codes: 0 every figure fetched; 1 some failed; 2 bad arguments, unreadable\n"
                    "input, an unwritable table or a ledger server that cannot be used; 3 the run\n"
                    "stopped itself (a block, changed pages, the network away past --network-wait):\n"
                    "the figures so far are stored and written, and --resume goes on; 130\n"
                    "interrupted (the figures so far are stored and written).");
}

struct Parsed
{
    QString error; // "" when the arguments make a run
    QString command;
    BatchOptions batch;
    SiteOptions site;
    MergeOptions merge;
    ExportOptions exported;
    RunsOptions runs;
    RulesCheckOptions rules;
    // How batch and site reach the services, over the window's settings.
    std::optional<Network::Proxy> proxy;
    QString userAgent;
    QString cookieFile;
    bool clearCookies = false;
};

const QStringList kCommandNames{QStringLiteral("batch"),  QStringLiteral("site"), QStringLiteral("merge"),
                                QStringLiteral("export"), QStringLiteral("runs"), QStringLiteral("cookies"),
                                QStringLiteral("rules")};

// The options each command takes, by their long names.
const QHash<QString, QStringList> kAllowed{
    {QStringLiteral("batch"),
     {"out", "format", "append", "rest-every", "rest-seconds", "resume", "retry-failed", "ledger", "no-ledger", "quiet",
      "shard", "run", "claim-timeout", "keep-going-on-block", "proxy", "no-proxy", "user-agent", "cookie-file",
      "network-wait"}},
    {QStringLiteral("site"),
     {"out", "format", "append", "keywords-only", "compare", "ledger", "no-ledger", "quiet", "proxy", "no-proxy",
      "user-agent", "cookie-file"}},
    {QStringLiteral("merge"), {"format", "quiet"}},
    {QStringLiteral("export"), {"out", "format", "ledger", "no-ledger", "quiet", "run", "last", "id"}},
    {QStringLiteral("runs"), {"ledger", "no-ledger", "quiet", "limit"}},
    {QStringLiteral("cookies"), {"clear", "ledger", "quiet"}},
    {QStringLiteral("rules"), {"kind"}},
};

// "--out, --format, ... --help": what a command takes, for a refusal.
QString OptionsOf(const QString &command)
{
    QStringList names;
    for (const QString &name : kAllowed[command])
        names << QStringLiteral("--") + name;
    return (names << QStringLiteral("--help")).join(QStringLiteral(", "));
}

QString Commands()
{
    return kCommandNames.join(QStringLiteral(", "));
}

// What is said of a word the command line does not know: an unknown
// command, or an unknown option of the command (or of none).
QString Unknown(const QString &command, const QString &option)
{
    if (!command.isEmpty() && !kAllowed.contains(command))
        return Text::tr("unknown command \"%1\"; the commands are %2 (morvane --help says more)")
            .arg(command, Commands());
    if (command.isEmpty())
        return Text::tr("unknown option %1; the commands are %2, and without one only --help and --version")
            .arg(option, Commands());
    return Text::tr("unknown option %1; %2 takes %3").arg(option, command, OptionsOf(command));
}

Parsed Parse(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                                 Text::tr("Write the table to <file> (\"-\": standard output, the default, but "
                                          "none for batch --run); an existing file is replaced."),
                                 Text::tr("file"));
    const QCommandLineOption format(
        {QStringLiteral("f"), QStringLiteral("format")},
        Text::tr("txt (GBK, as the window saves), csv or xlsx; by default the suffix of --out, else txt."),
        Text::tr("format"));
    const QCommandLineOption append(QStringLiteral("append"),
                                    Text::tr("Append to the txt file, as the window's save does."));
    const QCommandLineOption restEvery(QStringLiteral("rest-every"),
                                       Text::tr("batch: rest after every <rows> rows (default 10; 0: never)."),
                                       Text::tr("rows"), QStringLiteral("10"));
    const QCommandLineOption restSeconds(QStringLiteral("rest-seconds"),
                                         Text::tr("batch: rest this long, 0 to 65 (default 1)."), Text::tr("seconds"),
                                         QStringLiteral("1"));
    const QCommandLineOption resume(QStringLiteral("resume"),
                                    Text::tr("batch: continue the ledger's unfinished run of this list."));
    const QCommandLineOption retry(QStringLiteral("retry-failed"),
                                   Text::tr("batch: fetch only the failed cells of the last run of this list."));
    const QCommandLineOption keywordsOnly(QStringLiteral("keywords-only"),
                                          Text::tr("site: the keywords alone, one per line."));
    const QCommandLineOption compare(
        QStringLiteral("compare"),
        Text::tr("site: compare the scan with the domain's last one in the ledger: what rose, fell, came and went "
                 "(txt: a report; csv, xlsx: the table with 上次排名 and 变化)."));
    const QCommandLineOption ledger(
        QStringLiteral("ledger"),
        Text::tr("The ledger file (default: the window's, in the user's data folder; \"none\": no ledger), "
                 "or a shared one on a server: postgresql://user[:password]@host[:port]/database."),
        Text::tr("path"));
    const QCommandLineOption shard(QStringLiteral("shard"),
                                   Text::tr("batch: only the rows whose line number modulo N is I (0 to N-1); "
                                            "the table carries line numbers for morvane merge."),
                                   QStringLiteral("I/N"));
    const QCommandLineOption run(QStringLiteral("run"),
                                 Text::tr("batch: work on the ledger's run <name> with other machines, "
                                          "claiming rows; export: that run's table."),
                                 Text::tr("name"));
    const QCommandLineOption claimTimeout(
        QStringLiteral("claim-timeout"),
        Text::tr("batch --run: rows of a machine silent this long are taken over (default 60)."), Text::tr("seconds"),
        QStringLiteral("60"));
    const QCommandLineOption keepGoing(
        QStringLiteral("keep-going-on-block"),
        Text::tr("Go on when a service blocks a request; by default the run stops there (--resume goes on)."));
    const QCommandLineOption networkWait(
        QStringLiteral("network-wait"),
        Text::tr("batch: when the network is lost, wait this long for it, probing, before the run stops "
                 "(default 300; --resume goes on)."),
        Text::tr("seconds"), QStringLiteral("300"));
    const QCommandLineOption last(QStringLiteral("last"), Text::tr("export: the newest run's table."));
    const QCommandLineOption id(
        QStringLiteral("id"), Text::tr("export: the table of the run numbered <n> (see morvane runs)."), Text::tr("n"));
    const QCommandLineOption limit(QStringLiteral("limit"),
                                   Text::tr("runs: list this many runs (default 20; 0: all of them)."),
                                   Text::tr("runs"), QStringLiteral("20"));
    const QCommandLineOption kind(QStringLiteral("kind"),
                                  Text::tr("rules check: read the page as an overview, search or keywords page "
                                           "(default: what a kept page's name says, else all three)."),
                                  Text::tr("kind"));
    const QCommandLineOption noLedger(QStringLiteral("no-ledger"), Text::tr("Run without the ledger."));
    const QCommandLineOption proxy(
        QStringLiteral("proxy"),
        Text::tr("Ask the services through this proxy: http://[user@]host:port or socks5://[user@]host:port, the "
                 "password from MORVANE_PROXY_PASSWORD. By default the window's network settings, at first the "
                 "system's proxy (http_proxy, https_proxy, no_proxy)."),
        Text::tr("url"));
    const QCommandLineOption noProxy(QStringLiteral("no-proxy"),
                                     Text::tr("Ask the services directly, whatever the settings say."));
    const QCommandLineOption userAgent(
        QStringLiteral("user-agent"),
        Text::tr("The browser identity sent (by default the window's, at first a current desktop browser's)."),
        Text::tr("text"));
    const QCommandLineOption cookieFile(
        QStringLiteral("cookie-file"),
        Text::tr("Send the services' cookies from this Netscape cookie file (a browser's export, or curl's); they "
                 "are kept with the others until they expire or morvane cookies --clear."),
        Text::tr("file"));
    const QCommandLineOption clearCookies(QStringLiteral("clear"),
                                          Text::tr("cookies: forget every cookie kept for the services."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   Text::tr("No progress on standard error."));
    parser.setApplicationDescription(Synopsis());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 Text::tr("batch, site, merge, export, runs, cookies or rules"));
    parser.addPositionalArgument(
        QStringLiteral("arguments"),
        Text::tr("the list file; the domain; the merged table and the shard tables; check and a saved page"));
    const QList<QCommandLineOption> options{
        out,    format,   append,  restEvery, restSeconds, resume,       retry,       keywordsOnly, compare,
        ledger, noLedger, quiet,   shard,     run,         claimTimeout, keepGoing,   last,         id,
        limit,  proxy,    noProxy, userAgent, cookieFile,  clearCookies, networkWait, kind};
    parser.addOptions(options);

    Parsed p;
    const bool parsed = parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    p.command = positional.value(0);
    if (!parsed) {
        const QString unknown = parser.unknownOptionNames().value(0);
        p.error =
            unknown.isEmpty()
                ? parser.errorText()
                : Unknown(p.command, (unknown.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown);
        return p;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
        return p;
    if (p.command == QLatin1String("help")) {
        if (positional.size() > 1)
            p.error = Text::tr("help takes nothing more: morvane --help");
        return p;
    }
    if (p.command.isEmpty()) {
        // Options without a command: none of them makes a run.
        for (const QCommandLineOption &option : options) {
            if (!parser.isSet(option))
                continue;
            p.error = Text::tr("--%1 goes after a command: %2 (morvane --help says more)")
                          .arg(option.names().constLast(), Commands());
            break;
        }
        return p;
    }
    if (!kAllowed.contains(p.command)) {
        p.error = Unknown(p.command, QString());
        return p;
    }
    const QStringList given = positional.mid(1);
    const bool noArguments = p.command == QLatin1String("export") || p.command == QLatin1String("runs") ||
                             p.command == QLatin1String("cookies");
    const bool rules = p.command == QLatin1String("rules");
    if (p.command == QLatin1String("merge") ? given.size() < 2
        : rules                             ? given.size() != 2 || given[0] != QLatin1String("check")
                                            : given.size() != (noArguments ? 0 : 1)) {
        const QHash<QString, QString> takes{
            {QStringLiteral("batch"), Text::tr("batch takes one list file")},
            {QStringLiteral("site"), Text::tr("site takes one domain")},
            {QStringLiteral("merge"), Text::tr("merge takes the table to write and the shard tables")},
            {QStringLiteral("export"), Text::tr("export takes no file but --out")},
            {QStringLiteral("runs"), Text::tr("runs takes no arguments")},
            {QStringLiteral("cookies"), Text::tr("cookies takes no arguments")},
            {QStringLiteral("rules"), Text::tr("rules takes check and one saved page: rules check FILE")}};
        p.error = takes[p.command];
        return p;
    }
    for (const QCommandLineOption &option : options) {
        if (parser.isSet(option) && !kAllowed[p.command].contains(option.names().constLast()))
            p.error = Text::tr("--%1 is not an option of %2; %2 takes %3")
                          .arg(option.names().constLast(), p.command, OptionsOf(p.command));
    }
    const bool isBatch = p.command == QLatin1String("batch");
    // merge reads only --format from these, through the site's.
    RunOptions &common = isBatch                                ? static_cast<RunOptions &>(p.batch)
                         : p.command == QLatin1String("export") ? static_cast<RunOptions &>(p.exported)
                         : p.command == QLatin1String("runs")   ? static_cast<RunOptions &>(p.runs)
                                                                : p.site;
    // A machine of a shared run writes a table only when asked: the run's is in the ledger.
    common.out.path = parser.isSet(out)              ? parser.value(out)
                      : parser.isSet(run) && isBatch ? QString()
                                                     : QStringLiteral("-");
    common.out.append = parser.isSet(append);
    if (parser.isSet(format)) {
        const std::optional<TableExport::Format> named = TableExport::FormatNamed(parser.value(format));
        if (!named)
            p.error = Text::tr("--format takes txt, csv or xlsx, not \"%1\"").arg(parser.value(format));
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
    p.site.compare = parser.isSet(compare);
    if (p.site.compare && p.site.keywordsOnly)
        p.error = Text::tr("--compare does not go with --keywords-only");
    if (p.site.compare && common.ledgerPath.isEmpty())
        p.error = Text::tr("--compare needs the ledger: it compares with the scan stored there");
    if (p.site.compare && common.out.append)
        p.error = Text::tr("--compare does not go with --append: a comparison is written whole");
    p.merge.out = given.value(0);
    p.merge.files = given.mid(1);
    if (parser.isSet(format))
        p.merge.format = common.out.format;
    p.batch.runName = p.exported.runName = parser.value(run);
    if (parser.isSet(shard)) {
        p.batch.shard = Shards::Parse(parser.value(shard));
        if (!p.batch.shard)
            p.error = Text::tr("--shard takes I/N with I from 0 to N-1, as 0/4, not \"%1\"").arg(parser.value(shard));
        if (parser.isSet(append))
            p.error = Text::tr("--append does not go with --shard: a shard's table is written whole");
    }
    bool seconds = false;
    p.batch.claimSeconds = parser.value(claimTimeout).toInt(&seconds);
    if (!seconds || p.batch.claimSeconds < 1 || p.batch.claimSeconds > 86400)
        p.error = Text::tr("--claim-timeout takes 1 to 86400 seconds");
    if (parser.isSet(run) && parser.value(run).trimmed().isEmpty())
        p.error = Text::tr("--run takes a name");
    if (parser.isSet(run) && (p.batch.resume || p.batch.retryFailed))
        p.error = Text::tr("--run continues its run by itself; --resume and --retry-failed do not go with it");
    if (parser.isSet(claimTimeout) && !parser.isSet(run))
        p.error = Text::tr("--claim-timeout goes with --run");
    if (p.command == QLatin1String("export") && int(parser.isSet(run)) + parser.isSet(last) + parser.isSet(id) != 1)
        p.error = Text::tr("export takes one of --run NAME, --last and --id N");
    if (parser.isSet(id)) {
        bool number = false;
        p.exported.id = parser.value(id).toLongLong(&number);
        if (!number || p.exported.id < 1)
            p.error = Text::tr("--id takes a run's number, as morvane runs shows it");
    }
    p.batch.networkWaitSeconds = parser.value(networkWait).toInt(&seconds);
    if (!seconds || p.batch.networkWaitSeconds < 0 || p.batch.networkWaitSeconds > 86400)
        p.error = Text::tr("--network-wait takes 0 to 86400 seconds");
    bool count = false;
    p.runs.limit = parser.value(limit).toInt(&count);
    if (!count || p.runs.limit < 0)
        p.error = Text::tr("--limit takes a number of runs, 0 for all");
    p.clearCookies = parser.isSet(clearCookies);
    p.cookieFile = parser.value(cookieFile);
    p.userAgent = parser.value(userAgent).trimmed();
    if (parser.isSet(userAgent) && p.userAgent.isEmpty())
        p.error = Text::tr("--user-agent takes a text");
    if (parser.isSet(proxy) && parser.isSet(noProxy))
        p.error = Text::tr("--proxy and --no-proxy do not go together");
    if (parser.isSet(noProxy))
        p.proxy = Network::Proxy{Network::Proxy::Mode::None, {}, 0, {}, {}};
    // The address is never repeated: it may hold a password.
    if (parser.isSet(proxy) && !(p.proxy = Network::Proxy::FromUrl(parser.value(proxy))))
        p.error = Text::tr("--proxy takes http://[user[:password]@]host:port or socks5://[user[:password]@]host:port");
    if (p.proxy && p.proxy->password.isEmpty() && !p.proxy->user.isEmpty())
        p.proxy->password = qEnvironmentVariable("MORVANE_PROXY_PASSWORD");
    p.rules.file = given.value(1);
    p.rules.kind = parser.value(kind);
    if (parser.isSet(kind) && !RulesCheck::KindNamed(p.rules.kind))
        p.error = Text::tr("--kind takes overview, search or keywords, not \"%1\"").arg(p.rules.kind);
    return p;
}

// The window's network settings with the command line's over them, for
// every request of this run; "" or why the run cannot start.
QString SetUpNetwork(const Parsed &parsed, const QString &cookieFile, Config *config)
{
    QSettings settings;
    Network::Settings network = Network::Settings::Load(settings);
    if (parsed.proxy)
        network.proxy = *parsed.proxy;
    if (!parsed.userAgent.isEmpty())
        network.userAgent = parsed.userAgent;
    config->https = network.https;
    QNetworkAccessManager *nam = HTTPPage2::SharedManager();
    Network::Apply(*nam, network.proxy);
    HTTPPage2::SetUserAgent(network.userAgent);
    auto *jar = new CookieStore(cookieFile, nam);
    nam->setCookieJar(jar);
    if (const QString why = jar->Load(); !why.isEmpty())
        Tell(Text::tr("the kept cookies could not be read (%1); going on without them").arg(why));
    if (parsed.cookieFile.isEmpty())
        return {};
    QFile file(parsed.cookieFile);
    if (!file.open(QIODevice::ReadOnly))
        return Text::tr("cannot read the cookie file %1: %2").arg(parsed.cookieFile, file.errorString());
    if (jar->AddNetscape(file.readAll(), {QUrl(config->statsBase()), QUrl(config->searchBase())}) == 0)
        return Text::tr("the cookie file %1 holds no live cookie for %2 or %3")
            .arg(parsed.cookieFile, QUrl(config->statsBase()).host(), QUrl(config->searchBase()).host());
    return {};
}

// morvane cookies [--clear]: how many are kept for each domain, never
// their values; or forgets them all.
int Cookies(const QString &path, bool clear)
{
    CookieStore jar(path);
    if (const QString why = jar.Load(); !why.isEmpty())
        return Refuse(Text::tr("cannot read the kept cookies %1: %2").arg(path, why));
    if (clear) {
        const int had = int(jar.Cookies().size());
        if (!jar.Clear())
            return Refuse(Text::tr("cannot remove %1").arg(path));
        Tell(Text::tr("%1 kept cookies forgotten").arg(had));
        return kAllFetched;
    }
    QMap<QString, int> byDomain;
    for (const QNetworkCookie &cookie : jar.Cookies())
        ++byDomain[cookie.domain()];
    QByteArray out;
    for (auto it = byDomain.cbegin(); it != byDomain.cend(); ++it)
        out += QStringLiteral("%1\t%2\n").arg(it.key()).arg(it.value()).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (byDomain.isEmpty())
        Tell(Text::tr("no cookies kept in %1").arg(path));
    return kAllFetched;
}

} // namespace

bool Wants(int argc, char **argv)
{
    // Any word but Qt's own window options is the command line's, known or
    // not: an unknown one is refused there and never opens the window.
    for (int i = 1; i < argc; ++i) {
        QString word = QString::fromLocal8Bit(argv[i]);
        if (word.startsWith(QLatin1String("--")))
            word.remove(0, 1);
        const QString name = word.section(QLatin1Char('='), 0, 0);
        if (!kWindowOptions.contains(name))
            return true;
        if (kWindowOptions[name] && !word.contains(QLatin1Char('=')))
            ++i;
    }
    return false;
}

int Main(int argc, char **argv)
{
    Progress::UseParentConsole();
    QCoreApplication app(argc, argv);
    // The same folders as the window's: one ledger, one settings file.
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    if (Texts::ChineseWanted()) {
        Texts::InstallChinese(app);
        Texts::InstallChineseQtTexts(app);
    }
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
    if (parsed.command == QLatin1String("runs"))
        return Runs(parsed.runs);
    // Beside the ledger; site and cookies keep theirs in the site's options.
    const QString cookies =
        Ledger::CookieFile(parsed.command == QLatin1String("batch") ? parsed.batch.ledgerPath : parsed.site.ledgerPath);
    if (parsed.command == QLatin1String("cookies"))
        return Cookies(cookies, parsed.clearCookies);
    Config config = Config::FromEnvironment();
    if (const QString refusal = SetUpNetwork(parsed, cookies, &config); !refusal.isEmpty())
        return Refuse(refusal);
    QString rulesMessage;
    config.rules = PageRules::Load(PageRules::UserFile(), &rulesMessage);
    if (!rulesMessage.isEmpty())
        Tell(rulesMessage);
    if (parsed.command == QLatin1String("rules"))
        return CheckRules(config, parsed.rules);
    Interrupts interrupts;
    if (parsed.command == QLatin1String("batch") && !parsed.batch.runName.isEmpty())
        return SharedRunCommand(config, parsed.batch, &interrupts).Run();
    if (parsed.command == QLatin1String("batch"))
        return BatchCommand(config, parsed.batch, &interrupts).Run();
    return SiteCommand(config, parsed.site, &interrupts).Run();
}

} // namespace Cli
