// Hostile input at the edges: odd list files, domains that are not plain names, packed replies, saved line breaks.

#include "Charset.h"
#include "DomainList.h"
#include "Endpoints.h"
#include "HTTPPage2.h"
#include "Markers.h"
#include "TextFile.h"
#include "support/TestServer.h"

#include <QtTest>

class TestHostileInput final : public QObject
{
    Q_OBJECT

    TestServer server;

    QString Fetch(const QString &url)
    {
        server.handler = [](const TestServer::Request &request) { return TestServer::page("got " + request.target); };
        HTTPPage2 page;
        QSignalSpy event(&page, &HTTPPage2::HttpEvent);
        page.SubIniData(url, QStringLiteral("utf-8"), QStringLiteral("10"));
        return event.wait(15000) ? event[0][0].toString() : "<no event>";
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(server.start()); }

    void listFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rows"); // "number:domain" and the long lines' note, joined by "|"; or the refusal
        const auto row = [](const char *tag, const QByteArray &bytes, const QString &rows) {
            QTest::newRow(tag) << bytes << rows;
        };
        const auto gbk = [](const QString &text) { return Charset::EncodeAnsi(text); };
        const QByteArray fits = QByteArray(2044, 'x') + ".com", wide = gbk(QString(2044, QChar(0x4F8B)) + ".com");
        row("every line end", "a.t\r\nb.t\nc.t\r\rno dot\r\ne.t\n", "1:a.t|2:b.t|3:c.t|6:e.t");
        row("full-width and ideographic dots", "a．t\nb。t\nc｡t\nno dot", "1:a．t|2:b。t|3:c｡t");
        row("2048 characters fit, 2049 and 9000 do not",
            fits + "\nx" + fits + "\n" + QByteArray(9000, '.') + "\nlast.t",
            "1:" + fits + "|4:last.t|2 lines too long to be domains were skipped (at most 2048 characters a line)");
        row("2048 GBK characters in 4096 bytes fit", wide, "1:" + QString(2044, QChar(0x4F8B)) + ".com");
        const QString astral = QString::fromUcs4(U"\U0002A6A5").repeated(2044) + ".com";
        row("2048 characters of 4 bytes fit, 2049 do not", (astral + "\nx" + astral).toUtf8(),
            "1:" + astral + "|1 lines too long to be domains were skipped (at most 2048 characters a line)");
        row("UTF-8 with BOM", "\xEF\xBB\xBF例子.中国\n", "1:例子.中国");
        row("UTF-16 with BOM", QByteArray("\xFF\xFEx\0.\0t\0\r\0\n\0y\0.\0t\0", 18), "1:x.t|2:y.t");
        row("GBK, a stray byte", gbk("甲.cn\n乙.cn\n") + "\x80z.cn", "1:甲.cn|2:乙.cn|3:\uFFFDz.cn");
        QStringList many; // a run takes so many rows; the rest is not read
        for (int i = 1; i <= DomainList::kMaxRows + 1; ++i)
            many << QString::number(i) + ":a.t";
        row("more rows than a run takes", QByteArray("a.t\n").repeated(40000), many.join('|'));
        row("a NUL byte", QByteArray("a.t\n\0b.t", 8), "this is not a text file");
        row("mostly control bytes", "\x01\x02\x03\x04.\x05\x06\x07\x08\n\x1B\x7F.x", "this is not a text file");
    }
    void listFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rows);
        const DomainList::Import import = DomainList::ParseFile(bytes);
        QStringList got;
        for (const DomainList::Row &row : import.rows)
            got << QString::number(row.number) + ':' + row.domain;
        if (import.skippedLong)
            got << DomainList::SkippedLongMessage(import.skippedLong);
        QCOMPARE(import.refusal.isEmpty() ? got.join('|') : import.refusal, rows);
    }

    // Each address as built and as received: the domain is one segment or one value, or a path step never sent.
    void domainInAddresses_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("value");
        const auto row = [](const char *tag, const QString &domain, const QString &segment, QString value = {}) {
            QTest::newRow(tag) << domain << segment << (value.isNull() ? segment : value);
        };
        row("steps up", "../../up.t", "..%2F..%2Fup.t");
        row("percent escape", "pct%41.t", "pct%2541.t");
        row("ampersand, equals", "a&b=c.t", "a%26b%3Dc.t");
        row("tab, CR, NUL, blank, plus", QString("a\tb\rc") + QChar(0) + "d e+f.t", "a%09b%0Dc%00d%20e%2Bf.t");
        row("Chinese the IDNA rules refuse", "例子.中国$", "%E4%BE%8B%E5%AD%90.%E4%B8%AD%E5%9B%BD%24");
        row("unreserved kept", "a-z.0_9~", "a-z.0_9~");
        row("dots only", "..", "%2E%2E", "..");
        row("one dot", ".", "%2E", ".");
    }
    void domainInAddresses()
    {
        using namespace Endpoints;
        QFETCH(QString, domain);
        QFETCH(QString, segment);
        QFETCH(QString, value);
        const QString stats = server.url("/baidu/"), search = "http://" + server.hostPort();
        const QString addresses[] = {OverviewUrl(stats, domain, false), KeywordPageUrl(stats, domain, 3),
                                     SearchUrl(search, "domain", domain)};
        const QString targets[] = {"/baidu/" + segment, "/baidu/" + segment + "/3/", "/s?wd=domain%3A" + value};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(addresses[i], search + targets[i]);
            const bool refused = segment.startsWith("%2E") && i < 2; // a dot step would ask for another path
            QCOMPARE(Fetch(addresses[i]), refused ? Markers::kFailed : "got " + targets[i]);
        }
    }

    // What a pasted line asks the services about: its host, whatever came with it.
    void pastedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host");
        const auto row = [](const char *tag, const QString &typed, const char *host) {
            QTest::newRow(tag) << typed << QString(host);
        };
        row("plain", "www.example.cn", "www.example.cn");
        row("scheme and slash", "http://www.example.cn/", "www.example.cn");
        row("https, path", "https://www.example.cn/path/page.html", "www.example.cn");
        row("port", "www.example.cn:8080", "www.example.cn");
        row("blanks and tab around", " \twww.example.cn \t", "www.example.cn");
        row("full-width dots", "www．example．cn", "www.example.cn");
        row("ideographic full stops", "www。example。cn", "www.example.cn");
        row("full-width letters, colon, slash", "ｈｔｔｐ：／／ＷＷＷ．ｅｘａｍｐｌｅ．ｃｎ／", "www.example.cn");
        row("upper case", "WWW.EXAMPLE.CN", "www.example.cn");
        row("trailing dots", "www.example.cn..", "www.example.cn");
        row("query and fragment", "example.cn?from=a.b#top", "example.cn");
        row("user and password", "ftp://me:secret@Example.cn:21/x", "example.cn");
        row("no scheme, a path", "example.cn/a/b.html", "example.cn");
        row("backslash path", "example.cn\\index.html", "example.cn");
        row("scheme-relative", "//example.cn/", "example.cn");
        row("address in the query is no scheme", "a.cn/go?to=http://b.cn", "a.cn");
        row("invisible marks", QString(QChar(0xFEFF)) + "example.cn" + QChar(0x200B), "example.cn");
        row("internationalised", "例子.中国", "xn--fsqu00a.xn--fiqs8s");
        row("internationalised, full-width dot, scheme", "http://例子．中国/", "xn--fsqu00a.xn--fiqs8s");
        row("accented capitals", "BÜCHER.de", "xn--bcher-kva.de");
        row("IPv6 with a port", "http://[::1]:8080/", "[::1]");
        row("no host: kept as typed, trimmed", " /path.html ", "/path.html");
        row("dots only", "..", "..");
    }
    void pastedAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        QCOMPARE(Endpoints::Host(typed), host);
        // Every address asks for the host; the row keeps the line.
        const QString segment = Endpoints::PathSegment(host);
        QCOMPARE(Endpoints::OverviewUrl("http://s/baidu/", typed, true), "http://s/baidu/" + segment + "/");
        QCOMPARE(Endpoints::KeywordPageUrl("http://s/baidu/", typed, 2), "http://s/baidu/" + segment + "/2/");
        QCOMPARE(Endpoints::SearchUrl("http://b", "site", typed),
                 "http://b/s?wd=site%3A" + Endpoints::QueryValue(host));
    }

    void duplicateHosts()
    {
        QCOMPARE(DomainList::DuplicateHosts({}), 0);
        QCOMPARE(DomainList::DuplicateHosts({"a.cn", "b.cn", "c.cn"}), 0);
        QCOMPARE(DomainList::DuplicateHosts({"a.cn", "http://A.cn/", "a．cn:80", "b.cn", "b.cn", "ab.cn"}), 3);
    }

    // Text handed to the fetcher directly: escapes go out as written.
    void fetcherKeepsEscapes()
    {
        QCOMPARE(Fetch(server.url("/s?wd=domain%3Apct%zz.t")), "got /s?wd=domain%3Apct%25zz.t");
        for (const char *step : {"/a/%2e%2E/b", "/a/./b", "/a/.."})
            QCOMPARE(Fetch(server.url(step)), Markers::kFailed);
        QCOMPARE(Fetch("http://" + server.hostPort() + "?q=/../"), "got /?q=/../"); // a query, no path
    }

    void packedReply_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString kPage = QStringLiteral("<p>压缩的页面</p>");
        // kPage in gzip, made by another packer than the one under test.
        const QByteArray kGzip = QByteArray::fromHex("1f8b0800000000000203b329b07bdad7fd7ccfcae7b35a5e2edcf"
                                                     "a72ee221bfd023b00a04fbb0116000000");
        const QByteArray zlib = qCompress(kPage.toUtf8()).mid(4), damaged = QByteArray(kGzip).replace(20, 1, "\xFF");
        QTest::newRow("gzip") << QByteArray("gzip") << kGzip << kPage;
        QTest::newRow("two gzip members") << QByteArray("x-gzip") << kGzip + kGzip << kPage + kPage;
        QTest::newRow("deflate") << QByteArray("deflate") << zlib << kPage;
        QTest::newRow("bare deflate") << QByteArray("deflate") << zlib.mid(2).chopped(4) << kPage;
        QTest::newRow("gzip, then deflate") << QByteArray("gzip, deflate") << qCompress(kGzip).mid(4) << kPage;
        QTest::newRow("identity") << QByteArray("identity") << kPage.toUtf8() << kPage;
        QTest::newRow("gzip without its length") << QByteArray("gzip") << kGzip.chopped(4) << Markers::kFailed;
        QTest::newRow("gzip damaged") << QByteArray("gzip") << damaged << Markers::kFailed;
        QTest::newRow("gzip, then junk") << QByteArray("gzip") << kGzip + "junk" << Markers::kFailed;
        QTest::newRow("plain text labelled gzip") << QByteArray("gzip") << kPage.toUtf8() << Markers::kFailed;
        QTest::newRow("a coding not asked for") << QByteArray("br") << kPage.toUtf8() << Markers::kFailed;
    }
    void packedReply()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        TestServer::Reply reply = TestServer::page(body);
        reply.headers = "Content-Encoding: " + coding + "\r\n";
        server.route("/packed", reply);
        QCOMPARE(Fetch(server.url("/packed")), text);
    }

    // Control characters are blanked so a value never breaks the file's lines; characters and empty lines stay.
    void savedLines()
    {
        QCOMPARE(TextFile::Encode({"a\r\nb", QString("c") + QChar(0) + "d", "\re\n", "a\tb\177c\037d", "甲", ""}),
                 QByteArray("a  b\r\nc d\r\n e \r\na b c d\r\n\xBC\xD7\r\n\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
