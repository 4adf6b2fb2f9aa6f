<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BatchRun</name>
    <message>
        <source>the page layout may have changed</source>
        <translation>页面格式可能已变化</translation>
    </message>
    <message>
        <source>%1 blocked the requests at %2</source>
        <translation>%1于 %2 拦截了查询</translation>
    </message>
    <message>
        <source>%1: %2 pages of %3 in a row could not be read</source>
        <translation>%1：%3连续 %2 个页面无法识别</translation>
    </message>
    <message>
        <source>%1; the pages are kept in %2</source>
        <translation>%1，页面存于 %2</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>连接被拒绝</translation>
    </message>
    <message>
        <source>connection reset</source>
        <translation>连接被重置</translation>
    </message>
    <message>
        <source>no route to the network</source>
        <translation>网络不可达</translation>
    </message>
    <message>
        <source>host names do not resolve</source>
        <translation>无法解析域名</translation>
    </message>
    <message>
        <source>connection timed out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>the network is lost: %1 (since %2); the run goes on once it is back</source>
        <translation>网络中断：%1（%2 起），恢复后自动继续</translation>
    </message>
</context>
<context>
    <name>Charset</name>
    <message>
        <source>byte-order mark</source>
        <translation>字节顺序标记</translation>
    </message>
    <message>
        <source>Content-Type header</source>
        <translation>Content-Type 响应头</translation>
    </message>
    <message>
        <source>&lt;meta&gt; in the first 1024 bytes</source>
        <translation>前 1024 字节内的 &lt;meta&gt;</translation>
    </message>
    <message>
        <source>the bytes are UTF-8</source>
        <translation>字节是 UTF-8</translation>
    </message>
    <message>
        <source>nothing declared: the default</source>
        <translation>未声明：使用默认编码</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>unknown command &quot;%1&quot;; the commands are %2 (morvane --help says more)</source>
        <translation>未知命令“%1”；可用的命令有 %2（详见 morvane --help）</translation>
    </message>
    <message>
        <source>unknown option %1; the commands are %2, and without one only --help and --version</source>
        <translation>未知选项 %1；可用的命令有 %2，不带命令时只能用 --help 和 --version</translation>
    </message>
    <message>
        <source>unknown option %1; %2 takes %3</source>
        <translation>未知选项 %1；%2 可用的选项有 %3</translation>
    </message>
    <message>
        <source>Write the table to &lt;file&gt; (&quot;-&quot;: standard output, the default, but none for batch --run); an existing file is replaced.</source>
        <translation>把表格写入 &lt;文件&gt;（&quot;-&quot;：标准输出，为默认值，batch --run 时默认不写）；已有的文件会被替换。</translation>
    </message>
    <message>
        <source>file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>txt (GBK, as the window saves), csv or xlsx; by default the suffix of --out, else txt.</source>
        <translation>txt（GBK 编码，与窗口保存的相同）、csv 或 xlsx；默认取 --out 的后缀，否则为 txt。</translation>
    </message>
    <message>
        <source>format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Append to the txt file, as the window&apos;s save does.</source>
        <translation>追加到 txt 文件末尾，与窗口的保存相同。</translation>
    </message>
    <message>
        <source>batch: rest after every &lt;rows&gt; rows (default 10; 0: never).</source>
        <translation>batch：每查询 &lt;条数&gt; 条休息一次（默认 10；0：不休息）。</translation>
    </message>
    <message>
        <source>rows</source>
        <translation>条数</translation>
    </message>
    <message>
        <source>batch: rest this long, 0 to 65 (default 1).</source>
        <translation>batch：每次休息的秒数，0 到 65（默认 1）。</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒数</translation>
    </message>
    <message>
        <source>batch: continue the ledger&apos;s unfinished run of this list.</source>
        <translation>batch：继续记录库中这个列表未完成的查询。</translation>
    </message>
    <message>
        <source>batch: fetch only the failed cells of the last run of this list.</source>
        <translation>batch：只重新查询这个列表上次查询中失败的项目。</translation>
    </message>
    <message>
        <source>site: the keywords alone, one per line.</source>
        <translation>site：只输出关键词，每行一个。</translation>
    </message>
    <message>
        <source>The ledger file (default: the window&apos;s, in the user&apos;s data folder; &quot;none&quot;: no ledger), or a shared one on a server: postgresql://user[:password]@host[:port]/database.</source>
        <translation>记录库文件（默认与窗口共用，位于用户数据文件夹；&quot;none&quot;：不用记录库），或服务器上共用的记录库：postgresql://用户[:密码]@主机[:端口]/库名。</translation>
    </message>
    <message>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>batch: only the rows whose line number modulo N is I (0 to N-1); the table carries line numbers for morvane merge.</source>
        <translation>batch：只查询行号除以 N 余 I 的行（I 为 0 到 N-1）；表格带有行号，供 morvane merge 合并。</translation>
    </message>
    <message>
        <source>batch: work on the ledger&apos;s run &lt;name&gt; with other machines, claiming rows; export: that run&apos;s table.</source>
        <translation>batch：与其他机器一起完成记录库中名为 &lt;名称&gt; 的查询，各自认领行；export：导出该查询的表格。</translation>
    </message>
    <message>
        <source>name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>batch --run: rows of a machine silent this long are taken over (default 60).</source>
        <translation>batch --run：某台机器沉默超过这么多秒后，接手它认领的行（默认 60）。</translation>
    </message>
    <message>
        <source>Go on when a service blocks a request; by default the run stops there (--resume goes on).</source>
        <translation>服务拦截查询时继续查询；默认在拦截处停止（--resume 可继续）。</translation>
    </message>
    <message>
        <source>Run without the ledger.</source>
        <translation>不使用记录库。</translation>
    </message>
    <message>
        <source>No progress on standard error.</source>
        <translation>不在标准错误输出上显示进度。</translation>
    </message>
    <message>
        <source>help takes nothing more: morvane --help</source>
        <translation>help 后面不能再跟参数：morvane --help</translation>
    </message>
    <message>
        <source>--%1 goes after a command: %2 (morvane --help says more)</source>
        <translation>--%1 要跟在命令后面：%2（详见 morvane --help）</translation>
    </message>
    <message>
        <source>batch takes one list file</source>
        <translation>batch 需要一个列表文件</translation>
    </message>
    <message>
        <source>site takes one domain</source>
        <translation>site 需要一个域名</translation>
    </message>
    <message>
        <source>merge takes the table to write and the shard tables</source>
        <translation>merge 需要要写出的表格和各分片表格</translation>
    </message>
    <message>
        <source>export takes no file but --out</source>
        <translation>export 不接受文件参数，请用 --out</translation>
    </message>
    <message>
        <source>--%1 is not an option of %2; %2 takes %3</source>
        <translation>--%1 不是 %2 的选项；%2 可用的选项有 %3</translation>
    </message>
    <message>
        <source>--format takes txt, csv or xlsx, not &quot;%1&quot;</source>
        <translation>--format 只能是 txt、csv 或 xlsx，不能是“%1”</translation>
    </message>
    <message>
        <source>--shard takes I/N with I from 0 to N-1, as 0/4, not &quot;%1&quot;</source>
        <translation>--shard 的格式为 I/N，I 为 0 到 N-1，如 0/4，不能是“%1”</translation>
    </message>
    <message>
        <source>--append does not go with --shard: a shard&apos;s table is written whole</source>
        <translation>--append 不能与 --shard 同用：分片的表格总是整张写出</translation>
    </message>
    <message>
        <source>--claim-timeout takes 1 to 86400 seconds</source>
        <translation>--claim-timeout 只能是 1 到 86400 秒</translation>
    </message>
    <message>
        <source>--run takes a name</source>
        <translation>--run 需要一个名称</translation>
    </message>
    <message>
        <source>--run continues its run by itself; --resume and --retry-failed do not go with it</source>
        <translation>--run 会自动继续它的查询；不能与 --resume 或 --retry-failed 同用</translation>
    </message>
    <message>
        <source>--claim-timeout goes with --run</source>
        <translation>--claim-timeout 只能与 --run 同用</translation>
    </message>
    <message>
        <source>%1 needs the ledger</source>
        <translation>%1 需要记录库</translation>
    </message>
    <message>
        <source>cannot use the ledger: %1; nothing fetched</source>
        <translation>无法使用记录库：%1；未查询任何数据</translation>
    </message>
    <message>
        <source>%1 needs the ledger %2, %3</source>
        <translation>%1 需要记录库 %2，%3</translation>
    </message>
    <message>
        <source>which another Morvane holds</source>
        <translation>但另一个 Morvane 正在使用它</translation>
    </message>
    <message>
        <source>which failed: %1</source>
        <translation>但它无法打开：%1</translation>
    </message>
    <message>
        <source>stopping: the answers on their way land, then the figures so far are stored and written (Ctrl+C again ends at once)</source>
        <translation>正在停止：等待途中的回应到达，然后保存并写出已有数据（再按 Ctrl+C 立即结束）</translation>
    </message>
    <message>
        <source>%1: the run stops here; the figures so far are stored and written; %2</source>
        <translation>%1：查询在此停止；已有数据已保存并写出；%2</translation>
    </message>
    <message>
        <source>the ledger did not take %1 pending writes; every figure fetched is in the table</source>
        <translation>记录库有 %1 项数据未能写入；已获取的数据都在表格中</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>cannot read the list %1: %2</source>
        <translation>无法读取列表 %1：%2</translation>
    </message>
    <message>
        <source>the list %1 holds no domains</source>
        <translation>列表 %1 中没有域名</translation>
    </message>
    <message>
        <source>--rest-every takes 0 to 32767 rows</source>
        <translation>--rest-every 只能是 0 到 32767 条</translation>
    </message>
    <message>
        <source>--rest-seconds takes 0 to 65 seconds</source>
        <translation>--rest-seconds 只能是 0 到 65 秒</translation>
    </message>
    <message>
        <source>the ledger holds no run %1</source>
        <translation>记录库中没有名为 %1 的查询</translation>
    </message>
    <message>
        <source>the run %1 is not finished: %2 of its %3 rows are still to fetch</source>
        <translation>查询 %1 尚未完成：%3 条中还有 %2 条待查询</translation>
    </message>
    <message>
        <source>--resume goes on from here</source>
        <translation>用 --resume 可从这里继续</translation>
    </message>
    <message>
        <source>the ledger holds no run of this list</source>
        <translation>记录库中没有这个列表的查询</translation>
    </message>
    <message>
        <source>the last run of this list is finished: nothing to resume</source>
        <translation>这个列表的上次查询已完成，没有可继续的</translation>
    </message>
    <message>
        <source>no domain given</source>
        <translation>没有给出域名</translation>
    </message>
    <message>
        <source>the overview of %1 could not be fetched</source>
        <translation>无法获取 %1 的概况</translation>
    </message>
    <message>
        <source>%1: weight %2, %3 keywords, traffic %4, snapshot %5, indexed %6; keyword pages %7/%8</source>
        <translation>%1：权重 %2，关键词 %3 个，来量 %4，快照 %5，收录 %6；关键词页 %7/%8</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分</translation>
    </message>
    <message>
        <source>%1/%2 rows, %3 failed cells, %4 rows/min, %5 left</source>
        <translation>%1/%2 条，失败 %3 项，每分钟 %4 条，剩余 %5</translation>
    </message>
    <message>
        <source>, resting %1 s</source>
        <translation>，休息中，剩余 %1 秒</translation>
    </message>
    <message>
        <source>not a batch table</source>
        <translation>不是批量查询的表格</translation>
    </message>
    <message>
        <source>row %1 is cut short</source>
        <translation>第 %1 行不完整</translation>
    </message>
    <message>
        <source>line %1 is not a row of the table</source>
        <translation>第 %1 行不是表格的一行</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is not a shard&apos;s table (morvane batch --shard writes those)</source>
        <translation>%1 不是分片表格（分片表格由 morvane batch --shard 写出）</translation>
    </message>
    <message>
        <source>%1 is %2 but %3 is %4: merge tables of one format</source>
        <translation>%1 是 %2 格式，而 %3 是 %4 格式：只能合并同一格式的表格</translation>
    </message>
    <message>
        <source>%1 and %2 are shards of different lists</source>
        <translation>%1 和 %2 是不同列表的分片</translation>
    </message>
    <message>
        <source>%1 is a shard of %2, %3 of %4: the same list split in different ways</source>
        <translation>%1 是分成 %2 份中的一份，%3 却是分成 %4 份中的一份：同一列表的分法不同</translation>
    </message>
    <message>
        <source>shard %1/%2 is given twice: %3 and %4</source>
        <translation>分片 %1/%2 给了两次：%3 和 %4</translation>
    </message>
    <message>
        <source>%1 holds row %2, which is not of its shard</source>
        <translation>%1 含有第 %2 行，它不属于这个分片</translation>
    </message>
    <message>
        <source>no shard tables given</source>
        <translation>没有给出分片表格</translation>
    </message>
    <message>
        <source>shards %1 are missing</source>
        <translation>缺少分片 %1</translation>
    </message>
    <message>
        <source>shard %1 is missing</source>
        <translation>缺少分片 %1</translation>
    </message>
    <message>
        <source>row %1 is in the shards twice</source>
        <translation>第 %1 行在分片中出现了两次</translation>
    </message>
    <message>
        <source>the shards hold %1 rows of the list&apos;s %2: one is cut short</source>
        <translation>分片只有列表 %2 行中的 %1 行：有分片不完整</translation>
    </message>
    <message>
        <source> (processes share a run through a ledger server: --ledger postgresql://...)</source>
        <translation>（多个进程通过记录库服务器共用一次查询：--ledger postgresql://...）</translation>
    </message>
    <message>
        <source>the same command takes the run up again</source>
        <translation>再次运行同一命令可继续这次查询</translation>
    </message>
    <message>
        <source>the ledger answers again: the figures kept meanwhile are stored</source>
        <translation>记录库恢复响应：期间暂存的数据已保存</translation>
    </message>
    <message>
        <source>cannot begin the run %1: %2</source>
        <translation>无法开始查询 %1：%2</translation>
    </message>
    <message>
        <source>cannot read the run %1 from the ledger</source>
        <translation>无法从记录库读取查询 %1</translation>
    </message>
    <message>
        <source>the run %1 in the ledger is of another list (%2 rows, from %3)</source>
        <translation>记录库中的查询 %1 属于另一个列表（%2 行，来自 %3）</translation>
    </message>
    <message>
        <source>the ledger does not answer; trying again for %1 s</source>
        <translation>记录库没有响应；将在 %1 秒内重试</translation>
    </message>
    <message>
        <source>the ledger has not answered for %1 s: stopping</source>
        <translation>记录库已 %1 秒没有响应：停止查询</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>文件太大</translation>
    </message>
    <message>
        <source>not a workbook Morvane wrote</source>
        <translation>不是 Morvane 写出的工作簿</translation>
    </message>
    <message>
        <source>%1 pages could not be read: their layout may have changed</source>
        <translation>有 %1 个页面无法识别：页面格式可能已变化</translation>
    </message>
    <message>
        <source>%1 pages could not be read: their layout may have changed; they are kept in %2</source>
        <translation>有 %1 个页面无法识别：页面格式可能已变化；这些页面存于 %2</translation>
    </message>
    <message>
        <source>export: the newest run&apos;s table.</source>
        <translation>export：最新一次查询的表格。</translation>
    </message>
    <message>
        <source>export: the table of the run numbered &lt;n&gt; (see morvane runs).</source>
        <translation>export：编号为 &lt;n&gt; 的查询的表格（见 morvane runs）。</translation>
    </message>
    <message>
        <source>n</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>runs: list this many runs (default 20; 0: all of them).</source>
        <translation>runs：列出这么多次查询（默认 20；0：全部）。</translation>
    </message>
    <message>
        <source>runs</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>runs takes no arguments</source>
        <translation>runs 不需要参数</translation>
    </message>
    <message>
        <source>export takes one of --run NAME, --last and --id N</source>
        <translation>export 需要 --run 名称、--last 或 --id 编号 三者之一</translation>
    </message>
    <message>
        <source>--id takes a run&apos;s number, as morvane runs shows it</source>
        <translation>--id 需要一次查询的编号，即 morvane runs 显示的编号</translation>
    </message>
    <message>
        <source>--limit takes a number of runs, 0 for all</source>
        <translation>--limit 需要查询次数，0 为全部</translation>
    </message>
    <message>
        <source>the ledger holds no runs</source>
        <translation>记录库中没有任何查询</translation>
    </message>
    <message>
        <source>id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>started</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>left</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>list</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>(typed)</source>
        <translation>（手动输入）</translation>
    </message>
    <message>
        <source>run %1: %2</source>
        <translation>共享查询 %1：%2</translation>
    </message>
    <message>
        <source>duplicate hosts in the list: %1 rows (each is checked)</source>
        <translation>列表中有重复的主机：%1 行（每行都会查询）</translation>
    </message>
    <message>
        <source>Ask the services through this proxy: http://[user@]host:port or socks5://[user@]host:port, the password from MORVANE_PROXY_PASSWORD. By default the window&apos;s network settings, at first the system&apos;s proxy (http_proxy, https_proxy, no_proxy).</source>
        <translation>通过此代理服务器查询：http://[用户名@]主机:端口 或 socks5://[用户名@]主机:端口，密码取自 MORVANE_PROXY_PASSWORD。默认使用窗口的网络设置，最初为系统代理设置（http_proxy、https_proxy、no_proxy）。</translation>
    </message>
    <message>
        <source>url</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Ask the services directly, whatever the settings say.</source>
        <translation>不经代理直接查询，不论设置如何。</translation>
    </message>
    <message>
        <source>The browser identity sent (by default the window&apos;s, at first a current desktop browser&apos;s).</source>
        <translation>发送的浏览器标识（默认使用窗口的设置，最初为当前桌面浏览器的标识）。</translation>
    </message>
    <message>
        <source>text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Send the services&apos; cookies from this Netscape cookie file (a browser&apos;s export, or curl&apos;s); they are kept with the others until they expire or morvane cookies --clear.</source>
        <translation>发送此 Netscape Cookie 文件（浏览器导出的或 curl 写的）中两个网站的 Cookie；它们与其他 Cookie 一起保存，直到过期或执行 morvane cookies --clear。</translation>
    </message>
    <message>
        <source>cookies: forget every cookie kept for the services.</source>
        <translation>cookies：清除为两个网站保存的全部 Cookie。</translation>
    </message>
    <message>
        <source>cookies takes no arguments</source>
        <translation>cookies 不接受参数</translation>
    </message>
    <message>
        <source>--user-agent takes a text</source>
        <translation>--user-agent 需要一段文字</translation>
    </message>
    <message>
        <source>--proxy and --no-proxy do not go together</source>
        <translation>--proxy 和 --no-proxy 不能同时使用</translation>
    </message>
    <message>
        <source>--proxy takes http://[user[:password]@]host:port or socks5://[user[:password]@]host:port</source>
        <translation>--proxy 需要 http://[用户名[:密码]@]主机:端口 或 socks5://[用户名[:密码]@]主机:端口</translation>
    </message>
    <message>
        <source>the kept cookies could not be read (%1); going on without them</source>
        <translation>无法读取保存的 Cookie（%1）；不带它们继续</translation>
    </message>
    <message>
        <source>cannot read the cookie file %1: %2</source>
        <translation>无法读取 Cookie 文件 %1：%2</translation>
    </message>
    <message>
        <source>the cookie file %1 holds no live cookie for %2 or %3</source>
        <translation>Cookie 文件 %1 中没有 %2 或 %3 的有效 Cookie</translation>
    </message>
    <message>
        <source>cannot read the kept cookies %1: %2</source>
        <translation>无法读取保存的 Cookie %1：%2</translation>
    </message>
    <message>
        <source>cannot remove %1</source>
        <translation>无法删除 %1</translation>
    </message>
    <message>
        <source>%1 kept cookies forgotten</source>
        <translation>已清除保存的 %1 个 Cookie</translation>
    </message>
    <message>
        <source>no cookies kept in %1</source>
        <translation>%1 中没有保存的 Cookie</translation>
    </message>
    <message>
        <source>the overview of %1 could not be fetched: %2</source>
        <translation>无法获取 %1 的概况：%2</translation>
    </message>
    <message>
        <source>batch: when the network is lost, wait this long for it, probing, before the run stops (default 300; --resume goes on).</source>
        <translation>batch：网络中断时，等待网络恢复并不断检测，超过这么久才停止查询（默认 300；--resume 可继续）。</translation>
    </message>
    <message>
        <source>--network-wait takes 0 to 86400 seconds</source>
        <translation>--network-wait 需要 0 到 86400 秒</translation>
    </message>
    <message>
        <source>connections refused</source>
        <translation>连接被拒绝</translation>
    </message>
    <message>
        <source>connections reset</source>
        <translation>连接被重置</translation>
    </message>
    <message>
        <source>no route to the services</source>
        <translation>网络不可达</translation>
    </message>
    <message>
        <source>the services&apos; names do not resolve</source>
        <translation>无法解析服务的域名</translation>
    </message>
    <message>
        <source>connections time out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>the network stayed away for %1 s (%2)</source>
        <translation>网络中断已超过 %1 秒（%2）</translation>
    </message>
    <message>
        <source>the network is back: the run goes on</source>
        <translation>网络已恢复：查询继续</translation>
    </message>
    <message>
        <source>the network is lost (%1 since %2): waiting up to %3 s for it, asking the services every %4 s</source>
        <translation>网络中断（%1，%2 起）：最多等待 %3 秒，每 %4 秒检测一次</translation>
    </message>
    <message>
        <source>the network is lost (%1 since %2)</source>
        <translation>网络中断（%1，%2 起）</translation>
    </message>
    <message>
        <source>the list holds more than 32767 domains: split it</source>
        <translation>列表中的域名超过 32767 个，请分批查询</translation>
    </message>
    <message>
        <source>%1: the run stops here; the figures so far are written, but with no ledger --resume cannot go on from them</source>
        <translation>%1：查询在此停止；已有数据已写出，但没有记录库，无法用 --resume 继续</translation>
    </message>
    <message>
        <source>stopping: the answers on their way land, then the figures so far are written (Ctrl+C again ends at once)</source>
        <translation>正在停止：等待途中的回应到达，然后写出已有数据（再按 Ctrl+C 立即结束）</translation>
    </message>
    <message>
        <source>Checks domains without a window.

  morvane batch LIST [options]    the batch check of a domain list (&quot;-&quot;: standard input)
  morvane site DOMAIN [options]   one domain&apos;s overview and ranking keywords
  morvane merge OUT FILE...       shard tables (batch --shard) joined in list order
  morvane export --run NAME       a named run&apos;s whole table, from the ledger
  morvane export --last | --id N  the newest run&apos;s table, or run N&apos;s
  morvane runs                    the ledger&apos;s latest runs, newest first
  morvane cookies [--clear]       the cookies kept for the services: how many; --clear
                                  forgets them
  morvane rules check FILE        what the page rules read on a saved page
  morvane                         opens the window

Exit codes: 0 every figure fetched; 1 some failed; 2 bad arguments, unreadable
input, an unwritable table or a ledger server that cannot be used; 3 the run
stopped itself (a block, changed pages, the network away past --network-wait):
the figures so far are stored and written, and --resume goes on; 130
interrupted (the figures so far are stored and written).</source>
        <translation>不开窗口查询域名。

  morvane batch 列表 [选项]       批量查询一个域名列表（&quot;-&quot;：标准输入）
  morvane site 域名 [选项]        一个域名的概况和排名关键词
  morvane merge 输出 文件...      按列表顺序合并分片表格（batch --shard）
  morvane export --run 名称       从记录库导出一次命名查询的整张表格
  morvane export --last | --id N  最新一次查询的表格，或第 N 次查询的表格
  morvane runs                    记录库中最近的查询，最新的在前
  morvane cookies [--clear]       为两个网站保存的 Cookie：各有多少；--clear 全部清除
  morvane rules check 文件        页面规则能从保存的页面读出什么
  morvane                         打开窗口

退出码：0 所有数据都已获取；1 有数据获取失败；2 参数有误、输入无法读取、
表格无法写入或记录库服务器无法使用；3 查询自行停止（遭到拦截、页面变化、
网络中断超过 --network-wait）：已有数据已保存并写出，--resume 可继续；
130 被中断（已有数据已保存并写出）。</translation>
    </message>
    <message>
        <source>rules check: read the page as an overview, search or keywords page (default: what a kept page&apos;s name says, else all three).</source>
        <translation>rules check：把页面当作概况页（overview）、搜索结果页（search）或关键词页（keywords）读取（默认：按保存页面的文件名判断，否则三种都试）。</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>种类</translation>
    </message>
    <message>
        <source>batch, site, merge, export, runs, cookies or rules</source>
        <translation>batch、site、merge、export、runs、cookies 或 rules</translation>
    </message>
    <message>
        <source>the list file; the domain; the merged table and the shard tables; check and a saved page</source>
        <translation>列表文件；域名；合并后的表格和各分片表格；check 和保存的页面</translation>
    </message>
    <message>
        <source>rules takes check and one saved page: rules check FILE</source>
        <translation>rules 需要 check 和一个保存的页面：rules check 文件</translation>
    </message>
    <message>
        <source>--kind takes overview, search or keywords, not &quot;%1&quot;</source>
        <translation>--kind 只能是 overview、search 或 keywords，不能是“%1”</translation>
    </message>
    <message>
        <source>%1 is larger than any page Morvane keeps (16 MB)</source>
        <translation>%1 比 Morvane 保存的任何页面都大（16 MB）</translation>
    </message>
    <message>
        <source>%1: %2 bytes</source>
        <translation>%1：%2 字节</translation>
    </message>
    <message>
        <source>the overview of %1 gives no keyword count</source>
        <translation>%1 的概况页没有关键词数</translation>
    </message>
    <message>
        <source>the overview of %1 could not be read</source>
        <translation>%1 的概况页无法读取</translation>
    </message>
    <message>
        <source>keyword page %1 of %2 could not be fetched</source>
        <translation>%2 的第 %1 页关键词获取失败</translation>
    </message>
    <message>
        <source>keyword page %1 of %2 could not be fetched: %3</source>
        <translation>%2 的第 %1 页关键词获取失败：%3</translation>
    </message>
    <message>
        <source>; %1 keyword rows written</source>
        <translation>；已写出 %1 行关键词</translation>
    </message>
    <message>
        <source>the statistics site blocked the scan at %1</source>
        <translation>爱站于 %1 拦截了查询</translation>
    </message>
    <message>
        <source>try again later</source>
        <translation>请稍后再试</translation>
    </message>
    <message>
        <source>the overview of %1 could not be read: the statistics site may have changed its pages</source>
        <translation>%1 的概况页无法识别：爱站的页面格式可能已变化</translation>
    </message>
    <message>
        <source>keyword page %1 of %2 could not be read: the statistics site may have changed its pages</source>
        <translation>%2 的第 %1 页关键词无法识别：爱站的页面格式可能已变化</translation>
    </message>
    <message>
        <source>; the page is kept as %1 (see morvane rules check)</source>
        <translation>；页面已存为 %1（可用 morvane rules check 查看）</translation>
    </message>
    <message>
        <source>site: compare the scan with the domain&apos;s last one in the ledger: what rose, fell, came and went (txt: a report; csv, xlsx: the table with 上次排名 and 变化).</source>
        <translation>site：与记录库中该域名上一次的扫描比较：哪些关键词上升、下降、新出现、消失（txt：报告；csv、xlsx：带“上次排名”和“变化”两列的表格）。</translation>
    </message>
    <message>
        <source>--compare does not go with --keywords-only</source>
        <translation>--compare 不能与 --keywords-only 同用</translation>
    </message>
    <message>
        <source>--compare needs the ledger: it compares with the scan stored there</source>
        <translation>--compare 需要记录库：它与记录库中保存的扫描比较</translation>
    </message>
    <message>
        <source>--compare does not go with --append: a comparison is written whole</source>
        <translation>--compare 不能与 --append 同用：比较结果总是整个写出</translation>
    </message>
    <message>
        <source>%1: the scan of %2 against that of %3</source>
        <translation>%1：%2 的扫描与 %3 的扫描比较</translation>
    </message>
    <message>
        <source>%1: no earlier scan in the ledger; every keyword is new</source>
        <translation>%1：记录库中没有更早的扫描；所有关键词都是新的</translation>
    </message>
    <message>
        <source>%1 is one of the shard tables: the merged table would replace it</source>
        <translation>%1 是分片表格之一：合并后的表格会覆盖它</translation>
    </message>
    <message>
        <source>the rows of the shards are not those of the list their marks name: a domain was changed after the run</source>
        <translation>分片中的行与其标记所指的列表不符：查询之后有域名被改动</translation>
    </message>
    <message>
        <source>%1 cells of %2 are longer than the 32767 characters a workbook cell holds: cut to fit (a csv table keeps them whole)</source>
        <translation>%2 中有 %1 个单元格超过工作簿单元格可容纳的 32767 个字符，已截断（CSV 表格保留全文）</translation>
    </message>
</context>
<context>
    <name>DomainList</name>
    <message>
        <source>this is not a text file</source>
        <translation>这不是文本文件</translation>
    </message>
    <message>
        <source>%1 lines too long to be domains were skipped (at most %2 characters a line)</source>
        <translation>已跳过 %1 行过长的内容（每行最多 %2 个字符）</translation>
    </message>
</context>
<context>
    <name>HTTPPage2</name>
    <message>
        <source>too many redirects</source>
        <translation>重定向次数过多</translation>
    </message>
    <message>
        <source>redirected to %1</source>
        <translation>被重定向到 %1</translation>
    </message>
    <message>
        <source>the proxy %1 refused the connection</source>
        <translation>代理服务器 %1 拒绝连接</translation>
    </message>
    <message>
        <source>the proxy %1 cannot be found</source>
        <translation>找不到代理服务器 %1</translation>
    </message>
    <message>
        <source>the proxy %1 does not take the user name or password</source>
        <translation>代理服务器 %1 不接受用户名或密码</translation>
    </message>
    <message>
        <source>the proxy %1 does not answer</source>
        <translation>代理服务器 %1 没有回应</translation>
    </message>
    <message>
        <source>no connection through the proxy %1</source>
        <translation>无法通过代理服务器 %1 连接</translation>
    </message>
</context>
<context>
    <name>KeywordMovement</name>
    <message>
        <source>risen %1, fallen %2, new %3, lost %4</source>
        <translation>上升 %1，下降 %2，新增 %3，失去 %4 个关键词</translation>
    </message>
    <message>
        <source>; keyword count %1 (%2)</source>
        <translation>；关键词数 %1（%2）</translation>
    </message>
    <message>
        <source>; weight %1 (was %2)</source>
        <translation>；权重 %1（上次 %2）</translation>
    </message>
    <message>
        <source>; weight %1, as before</source>
        <translation>；权重 %1 未变</translation>
    </message>
</context>
<context>
    <name>Ledger</name>
    <message>
        <source>%1; this run keeps no records</source>
        <translation>%1，本次运行不保存记录。</translation>
    </message>
    <message>
        <source>cannot open the ledger (%1)</source>
        <translation>无法打开记录库（%1）</translation>
    </message>
    <message>
        <source>its lock file cannot be made</source>
        <translation>锁文件无法创建</translation>
    </message>
    <message>
        <source>another Morvane is using the ledger</source>
        <translation>另一个 Morvane 正在使用记录库</translation>
    </message>
    <message>
        <source>the ledger comes from a newer Morvane and is left as it is</source>
        <translation>记录库来自更新版本的 Morvane，已原样保留</translation>
    </message>
    <message>
        <source>the ledger is damaged and cannot be moved aside</source>
        <translation>记录库已损坏，且无法移走</translation>
    </message>
    <message>
        <source>the ledger was damaged: it is moved to %1 and a new one is made</source>
        <translation>记录库已损坏，已移到 %1，并新建了记录库。</translation>
    </message>
    <message>
        <source>the ledger&apos;s address is incomplete (postgresql://user:password@host:port/database)</source>
        <translation>记录库地址不完整（应为 postgresql://用户:密码@主机:端口/库名）</translation>
    </message>
    <message>
        <source>the PostgreSQL driver (libqt6sql6-psql) is missing</source>
        <translation>缺少 PostgreSQL 驱动（libqt6sql6-psql）</translation>
    </message>
    <message>
        <source>the ledger server %1 refused the login of user %2 (wrong user, password or database)</source>
        <translation>记录库服务器 %1 拒绝了用户 %2 的登录（用户名、密码或库名不对）</translation>
    </message>
    <message>
        <source>cannot reach the ledger server %1 (%2)</source>
        <translation>无法连接记录库服务器 %1（%2）</translation>
    </message>
    <message>
        <source>cannot use the ledger %1 (%2)</source>
        <translation>无法使用记录库 %1（%2）</translation>
    </message>
    <message>
        <source>the ledger %1 comes from a newer Morvane and is left as it is</source>
        <translation>记录库 %1 来自更新版本的 Morvane，已原样保留</translation>
    </message>
    <message>
        <source>the ledger cannot begin a new run (%1)</source>
        <translation>记录库无法开始新的运行（%1）</translation>
    </message>
    <message>
        <source>the ledger cannot begin the run &quot;%1&quot; (%2)</source>
        <translation>记录库无法开始运行“%1”（%2）。</translation>
    </message>
    <message>
        <source>the disk is full: the figures wait in memory and are written once there is room</source>
        <translation>磁盘已满，记录暂存在内存中，腾出空间后会自动补写。</translation>
    </message>
    <message>
        <source>the ledger cannot be written (%1): the figures wait in memory, to be written later</source>
        <translation>记录写入失败（%1），记录暂存在内存中，稍后重试。</translation>
    </message>
    <message>
        <source>the Windows build has no shared ledger (PostgreSQL)</source>
        <translation>Windows 版不支持共享记录库（PostgreSQL）</translation>
    </message>
</context>
<context>
    <name>ListFile</name>
    <message>
        <source>no file named</source>
        <translation>没有指定文件名</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <source>the file is too large (over 64 MB)</source>
        <translation>文件太大（超过 64 MB）</translation>
    </message>
</context>
<context>
    <name>PageCheck</name>
    <message>
        <source>Aizhan</source>
        <translation>爱站</translation>
    </message>
    <message>
        <source>Baidu</source>
        <translation>百度</translation>
    </message>
    <message>
        <source>status %1</source>
        <translation>状态码 %1</translation>
    </message>
    <message>
        <source>redirected to %1</source>
        <translation>被重定向到 %1</translation>
    </message>
    <message>
        <source>“%1” on a page no layout reads</source>
        <translation>页面含“%1”，且没有版式能识别它</translation>
    </message>
    <message>
        <source>“%1” in the title</source>
        <translation>标题含“%1”</translation>
    </message>
</context>
<context>
    <name>PageRules</name>
    <message>
        <source>&quot;%1&quot; should be text</source>
        <translation>“%1”应为文字</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty</source>
        <translation>“%1”为空</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should be a whole number from %2 to %3</source>
        <translation>“%1”应为 %2 到 %3 的整数</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should be a list</source>
        <translation>“%1”应为列表</translation>
    </message>
    <message>
        <source>&quot;%1[%2]&quot; should be an HTTP status from 100 to 599</source>
        <translation>“%1[%2]”应为 100 到 599 的 HTTP 状态码</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing</source>
        <translation>“%1”缺少</translation>
    </message>
    <message>
        <source>not valid JSON at character %1 (%2)</source>
        <translation>第 %1 个字符处不是有效的 JSON（%2）</translation>
    </message>
    <message>
        <source>it should be a JSON object</source>
        <translation>应为一个 JSON 对象</translation>
    </message>
    <message>
        <source>&quot;keywordTable.cells&quot; should have %1 items</source>
        <translation>“keywordTable.cells”应有 %1 项</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>无法读取（%1）</translation>
    </message>
    <message>
        <source>it is larger than 1 MB</source>
        <translation>超过 1 MB</translation>
    </message>
    <message>
        <source>the page rules file %1 is not used: %2; the built-in rules are used instead</source>
        <translation>页面规则文件 %1 未采用：%2。已改用内置规则。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should be true or false</source>
        <translation>“%1”应为 true 或 false</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an XPath (%2)</source>
        <translation>“%1”不是有效的 XPath（%2）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should be an object or null</source>
        <translation>“%1”应为对象或 null</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should have xpath, before, after or first</source>
        <translation>“%1”应有 xpath、before、after 或 first</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should have at least one item</source>
        <translation>“%1”应至少有一项</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should have %2 items</source>
        <translation>“%1”应有 %2 项</translation>
    </message>
    <message>
        <source>&quot;%1&quot; should have statuses, texts or hosts</source>
        <translation>“%1”应有 statuses、texts 或 hosts</translation>
    </message>
    <message>
        <source>&quot;%1.name&quot; is the name of an earlier layout</source>
        <translation>“%1.name”与前面的版式重名</translation>
    </message>
    <message>
        <source>&quot;version&quot; is %1; this program knows only 1 and %2</source>
        <translation>“version”为 %1，本程序只认 1 和 %2</translation>
    </message>
</context>
<context>
    <name>RulesCheck</name>
    <message>
        <source>XPath “%1”</source>
        <translation>XPath“%1”</translation>
    </message>
    <message>
        <source>layout %1: applies (an earlier one reads the page)</source>
        <translation>版式 %1：适用（但前面的版式已读取该页）</translation>
    </message>
    <message>
        <source>layout %1: applies, reads the page</source>
        <translation>版式 %1：适用，由它读取该页</translation>
    </message>
    <message>
        <source>layout %1: not this page, none of its markers is there: %2</source>
        <translation>版式 %1：不是这种页面，它的标记都不在页面上：%2</translation>
    </message>
    <message>
        <source>no layouts</source>
        <translation>没有版式</translation>
    </message>
    <message>
        <source>weight</source>
        <translation>权重</translation>
    </message>
    <message>
        <source>keywords</source>
        <translation>关键字条数</translation>
    </message>
    <message>
        <source>traffic</source>
        <translation>来量</translation>
    </message>
    <message>
        <source>snapshot</source>
        <translation>快照</translation>
    </message>
    <message>
        <source>indexed</source>
        <translation>收录</translation>
    </message>
    <message>
        <source>none on pages of this layout (reads as a missing figure)</source>
        <translation>这种版式的页面没有此项（按缺少的数据处理）</translation>
    </message>
    <message>
        <source>not read (a figure before it was not found)</source>
        <translation>未读取（前面的数据没有找到）</translation>
    </message>
    <message>
        <source>NOT FOUND: its rule finds nothing</source>
        <translation>未找到：它的规则找不到内容</translation>
    </message>
    <message>
        <source>count: %1</source>
        <translation>结果数：%1</translation>
    </message>
    <message>
        <source>no table: its header “%1” is missing</source>
        <translation>没有表格：缺少表头“%1”</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>rank</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>search index</source>
        <translation>搜索指数</translation>
    </message>
    <message>
        <source>indexed count</source>
        <translation>收录量</translation>
    </message>
    <message>
        <source>title</source>
        <translation>网页标题</translation>
    </message>
    <message>
        <source>NOT READ: no %1 (a scan ends here)</source>
        <translation>未读取：没有%1（查询在此中止）</translation>
    </message>
    <message>
        <source>charset: %1 (%2)</source>
        <translation>字符集：%1（%2）</translation>
    </message>
    <message>
        <source>as an overview page:</source>
        <translation>作为概况页：</translation>
    </message>
    <message>
        <source>as a search result page:</source>
        <translation>作为搜索结果页：</translation>
    </message>
    <message>
        <source>as a keyword page:</source>
        <translation>作为关键词页：</translation>
    </message>
    <message>
        <source>block: no</source>
        <translation>拦截：否</translation>
    </message>
    <message>
        <source>block: yes, %1</source>
        <translation>拦截：是，%1</translation>
    </message>
    <message>
        <source>verdict: read</source>
        <translation>结论：已读取</translation>
    </message>
    <message>
        <source>verdict: nothing to read (an empty page)</source>
        <translation>结论：没有可读的内容（空页面）</translation>
    </message>
    <message>
        <source>verdict: BLOCKED</source>
        <translation>结论：被拦截</translation>
    </message>
    <message>
        <source>verdict: UNRECOGNISED</source>
        <translation>结论：无法识别</translation>
    </message>
</context>
<context>
    <name>TableExport</name>
    <message>
        <source>no output file given</source>
        <translation>没有给出输出文件</translation>
    </message>
    <message>
        <source>a workbook cannot go to standard output</source>
        <translation>工作簿不能写到标准输出</translation>
    </message>
    <message>
        <source>only the txt format can be appended to</source>
        <translation>只有 txt 格式可以追加</translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 是一个文件夹</translation>
    </message>
    <message>
        <source>no folder %1</source>
        <translation>没有文件夹 %1</translation>
    </message>
    <message>
        <source>%1 is not writable</source>
        <translation>%1 无法写入</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>no file named</source>
        <translation>没有指定文件名</translation>
    </message>
</context>
</TS>
