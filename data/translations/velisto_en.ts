<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CPxStaticBanner</name>
    <message>
        <source>整个文件夹一次转换</source>
        <translation>A whole folder at once</translation>
    </message>
    <message>
        <source>增加→增加文件夹，或把文件夹拖进清单：其下的 UMD、JAR 一起转换。</source>
        <translation>Add → Add folder, or drop a folder on the list: the UMD and JAR books below it are converted together.</translation>
    </message>
    <message>
        <source>点「增加」，选「增加文件夹」，或把文件夹拖到源文件清单上：文件夹里（包括各层子文件夹）所有 UMD 和 JAR 电子书按名称顺序加入清单。

转换时，子文件夹在保存目录里照样建好，每本书的输出放在对应的位置。其他类型的文件不会加入，日志里说明跳过了几个。</source>
        <translation>Press “Add” and choose “Add folder…”, or drop a folder on the list of source files: every UMD and JAR e-book in it (sub-folders included) joins the list in the order of their names.

While converting, the sub-folders are made again in the save folder, and each book’s output goes to its place there. Files of other kinds are left out; the log says how many.</translation>
    </message>
    <message>
        <source>EPUB 与 UTF-8</source>
        <translation>EPUB and UTF-8</translation>
    </message>
    <message>
        <source>选项里可选 EPUB 3 电子书，或 UTF-8、UNICODE 文本，每个字都保留。</source>
        <translation>The options offer EPUB 3 books, or UTF-8 and UNICODE text that keep every character.</translation>
    </message>
    <message>
        <source>在「选项」里：
· TXT 编码选 UTF-8 或 UNICODE，书里的每个字符都原样保留；ANSI 为 GBK（或 Big5）。
· 书的格式选 EPUB，每本书转成一个 EPUB 3 电子书，每章一页，带目录。</source>
        <translation>In the “Options”:
· choose UTF-8 or UNICODE as the TXT encoding to keep every character of a book; ANSI is GBK (or Big5).
· choose EPUB as the book format: each book becomes one EPUB 3 book, a page per chapter, with a table of contents.</translation>
    </message>
    <message>
        <source>繁简互换</source>
        <translation>Simplified and traditional</translation>
    </message>
    <message>
        <source>选项→繁简转换：繁体转简体、简体转繁体，GBK 与 Big5 随意选择。</source>
        <translation>Options → Scripts: traditional into simplified characters or back, in GBK or Big5 as you like.</translation>
    </message>
    <message>
        <source>在「选项」的「繁简转换」里选原文的编码和要转为的字体：
· 转为简体：繁体字换成简体字；
· 转为繁体：简体字换成繁体字，ANSI 输出可选 Big5 编码。</source>
        <translation>In “Scripts” of the “Options”, choose the source text’s encoding and the script wanted:
· simplified: traditional characters become simplified ones;
· traditional: simplified characters become traditional ones; ANSI output may be Big5.</translation>
    </message>
    <message>
        <source>文本整理</source>
        <translation>Clean-up</translation>
    </message>
    <message>
        <source>选项→文本整理：去掉多余空行和空格，统一标点，网页章节变纯文本。</source>
        <translation>Options → Clean-up: fewer blank lines and spaces, one kind of punctuation, web chapters as plain text.</translation>
    </message>
    <message>
        <source>在「选项」里点「文本整理」，可以选择转换时整理每一章：去掉多余的空行和空格、统一标点、合并断行等，规则可以自己增删。

HTML 网页章节在转换时变成纯文本。</source>
        <translation>Press “Clean-up” in the “Options” to clean up every chapter while converting: extra blank lines and spaces removed, punctuation made alike, broken lines joined and more; add or remove rules as you like.

HTML chapters become plain text while converting.</translation>
    </message>
    <message>
        <source>图片集 UMD</source>
        <translation>UMD picture books</translation>
    </message>
    <message>
        <source>选项里勾选图片集转为漫画，图片集 UMD 就成了 CBZ 漫画书。</source>
        <translation>Tick the picture books choice in the options, and UMD picture books become CBZ comic books.</translation>
    </message>
    <message>
        <source>图片集 UMD 平常不转换。在「选项」里勾选「图片集转为漫画（CBZ）」后，每本图片集转成一个 CBZ 漫画书（图片原样保存），书的格式选 EPUB 时转成 EPUB。</source>
        <translation>UMD picture books are not converted unless you tick “Picture books as comic archives (CBZ)” in the “Options”: then each becomes a CBZ comic book (its pictures kept as they are), or an EPUB when EPUB is the book format.</translation>
    </message>
    <message>
        <source>Velisto 把老手机上的 UMD 和 JAR 电子书批量转成今天能读的书：TXT、EPUB 和 CBZ 漫画。

按 F1 看版本和版权。</source>
        <translation>Velisto converts the UMD and JAR e-books of old phones in batches into books for today: TXT, EPUB and CBZ comics.

Press F1 for the version and the licence.</translation>
    </message>
</context>
<context>
    <name>CoreTexts</name>
    <message>
        <source>UMD图片集中没有图片</source>
        <translation>a UMD picture book without pictures</translation>
    </message>
    <message>
        <source>不是已知版式的JAR电子书</source>
        <translation>not a JAR e-book of a known layout</translation>
    </message>
    <message>
        <source>不是UMD电子书</source>
        <translation>not a UMD e-book</translation>
    </message>
    <message>
        <source>目录中没有章节</source>
        <translation>its index lists no chapter</translation>
    </message>
    <message>
        <source>不是可读的ZIP压缩包：%1</source>
        <translation>not a readable ZIP archive: %1</translation>
    </message>
    <message>
        <source>这是文件夹，不是电子书</source>
        <translation>a folder, not a book</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation>cannot read it: %1</translation>
    </message>
    <message>
        <source>太大，超出一本书的上限</source>
        <translation>too large: larger than a book may be</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>路径中含有NUL字节</source>
        <translation>the path holds a NUL byte</translation>
    </message>
    <message>
        <source>已有转换结果</source>
        <translation>its output exists</translation>
    </message>
    <message>
        <source>已中止</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>转换在这本书之前已中止</source>
        <translation>the run was stopped before this book</translation>
    </message>
    <message>
        <source>文件已损坏：没有可读的章节</source>
        <translation>damaged: no readable chapter</translation>
    </message>
    <message>
        <source>文件已损坏：%1</source>
        <translation>damaged: %1</translation>
    </message>
    <message>
        <source>其类型块互相矛盾</source>
        <translation>its kind chunks disagree</translation>
    </message>
    <message>
        <source>文件在结束块之前就结束了</source>
        <translation>the file ends before its end chunk</translation>
    </message>
    <message>
        <source>有内容块无法解压</source>
        <translation>a content block does not inflate</translation>
    </message>
    <message>
        <source>缺第%1章</source>
        <translation>chapters %1 missing</translation>
    </message>
    <message>
        <source>第%1章不全</source>
        <translation>chapters %1 cut</translation>
    </message>
    <message>
        <source>略去%1张图片：不是JPEG、PNG、GIF或BMP图片</source>
        <translation>%1 pictures left out: no JPEG, PNG, GIF or BMP picture</translation>
    </message>
    <message>
        <source>无法写出其描述文件%1：%2</source>
        <translation>cannot write its descriptor %1: %2</translation>
    </message>
    <message>
        <source>没有能容纳这本书的输出格式</source>
        <translation>no output format takes the book</translation>
    </message>
    <message>
        <source>%1中这本书能用的名字都已被占用</source>
        <translation>every name for it is taken in %1</translation>
    </message>
    <message>
        <source>无法创建保存目录%1：%2</source>
        <translation>cannot create the save folder %1: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹%1：%2</source>
        <translation>cannot create the folder %1: %2</translation>
    </message>
    <message>
        <source>无法创建压缩包%1：%2</source>
        <translation>cannot create the archive %1: %2</translation>
    </message>
    <message>
        <source>无法创建电子书%1：%2</source>
        <translation>cannot create the book %1: %2</translation>
    </message>
    <message>
        <source>无法写入%1：%2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法给输出命名%1：%2</source>
        <translation>cannot name the output %1: %2</translation>
    </message>
    <message>
        <source>无法打开文件夹%1：%2</source>
        <translation>cannot open the folder %1: %2</translation>
    </message>
    <message>
        <source>无法读取文件夹%1：%2</source>
        <translation>cannot read the folder %1: %2</translation>
    </message>
    <message>
        <source>无法把%1加入压缩包：%2</source>
        <translation>cannot add %1 to the archive: %2</translation>
    </message>
    <message>
        <source>无法写出压缩包：%1</source>
        <translation>cannot write the archive: %1</translation>
    </message>
    <message>
        <source>无法再次读取这本书：%1</source>
        <translation>cannot read the book again: %1</translation>
    </message>
    <message>
        <source>有图片无法再次读取</source>
        <translation>a picture could not be read again</translation>
    </message>
    <message>
        <source>无法写出这本书</source>
        <translation>cannot write the book</translation>
    </message>
    <message>
        <source>无法编码%1</source>
        <translation>cannot encode %1</translation>
    </message>
    <message>
        <source>无法写入%1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>cannot write</translation>
    </message>
    <message>
        <source>系统不肯再启动线程：%1；各书用现有的线程继续转换</source>
        <translation>the system would not start another thread: %1; the books go on with the threads there are</translation>
    </message>
    <message>
        <source>找不到文件或目录</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>这是目录</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>不是目录</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>输入/输出错误</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>处理 %1</source>
        <translation>Converting %1</translation>
    </message>
    <message>
        <source> OK!%1处理完毕! </source>
        <translation> OK! %1 converted</translation>
    </message>
    <message>
        <source> 残缺!%1处理完毕!（不完整：%2）</source>
        <translation> DAMAGED! %1 converted, but not whole: %2</translation>
    </message>
    <message>
        <source>缺第%1章，第%2章不全</source>
        <translation>chapters %1 missing, chapters %2 cut</translation>
    </message>
    <message>
        <source>文件不完整</source>
        <translation>the file is not whole</translation>
    </message>
    <message>
        <source> NO!不支持格式或为图片集!</source>
        <translation> NO! not a supported format, or a picture book!</translation>
    </message>
    <message>
        <source> NO!写入失败!</source>
        <translation> NO! could not be written!</translation>
    </message>
    <message>
        <source> NO!找不到文件!</source>
        <translation> NO! the file is not there!</translation>
    </message>
    <message>
        <source> NO!用户中止!</source>
        <translation> NO! stopped by the user!</translation>
    </message>
    <message>
        <source>不是%1电子书</source>
        <translation>not a %1 e-book</translation>
    </message>
    <message>
        <source>UMD图片集：只转换文本电子书；在选项中勾选“%1”即可转换</source>
        <translation>a UMD picture book: only text books are converted unless you tick “%1” in the options</translation>
    </message>
</context>
<context>
    <name>FormatChoices</name>
    <message>
        <source>TXT文本</source>
        <translation>TXT files</translation>
    </message>
    <message>
        <source>EPUB电子书</source>
        <translation>EPUB book</translation>
    </message>
    <message>
        <source>漫画</source>
        <translation>comic archives</translation>
    </message>
    <message>
        <source>图片集转为%1（%2）</source>
        <translation>Picture books as %1 (%2)</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>正在转换。停止并退出？</source>
        <translation>Books are being converted. Stop and quit?</translation>
    </message>
    <message>
        <source>停止并退出(&amp;S)</source>
        <translation>&amp;Stop and quit</translation>
    </message>
    <message>
        <source>继续转换(&amp;C)</source>
        <translation>&amp;Continue converting</translation>
    </message>
</context>
<context>
    <name>QtRunView</name>
    <message>
        <source>跳过 %1：已有转换结果 %2</source>
        <translation>Skipped %1: its output %2 exists</translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>创建目录失败！</source>
        <translation>Could not create the save folder!</translation>
    </message>
    <message>
        <source>完成，总文件数：%1。</source>
        <translation>Done. Files: %1.</translation>
    </message>
    <message>
        <source>用户中止！总文件数：%1。</source>
        <translation>Stopped by the user! Files: %1.</translation>
    </message>
    <message>
        <source>成功完成：%1</source>
        <translation>Converted: %1</translation>
    </message>
    <message>
        <source>不完整（只有完整的章节）：%1</source>
        <translation>Damaged (whole chapters only): %1</translation>
    </message>
    <message>
        <source>写入失败：%1</source>
        <translation>Could not be written: %1</translation>
    </message>
    <message>
        <source>格式不支持、已损坏或为图片集：%1</source>
        <translation>Unsupported, damaged or picture books: %1</translation>
    </message>
    <message>
        <source>找不到文件：%1</source>
        <translation>Files not found: %1</translation>
    </message>
    <message>
        <source>已转换过，跳过：%1</source>
        <translation>Converted before, skipped: %1</translation>
    </message>
    <message>
        <source>中止，未转换：%1</source>
        <translation>Stopped, not converted: %1</translation>
    </message>
</context>
<context>
    <name>ScriptChoices</name>
    <message>
        <source>默认（GBK编码）</source>
        <translation>Default (GBK)</translation>
    </message>
    <message>
        <source>GBK编码</source>
        <translation>GBK</translation>
    </message>
    <message>
        <source>Big5编码</source>
        <translation>Big5</translation>
    </message>
    <message>
        <source>UTF-8编码</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>默认（简体）</source>
        <translation>Default (simplified)</translation>
    </message>
    <message>
        <source>简体（GBK）</source>
        <translation>Simplified (GBK)</translation>
    </message>
    <message>
        <source>繁体（ANSI输出为Big5）</source>
        <translation>Traditional (ANSI output in Big5)</translation>
    </message>
    <message>
        <source>繁体（ANSI仍为GBK）</source>
        <translation>Traditional (ANSI output still GBK)</translation>
    </message>
    <message>
        <source>台湾正体原文</source>
        <translation>Traditional text from Taiwan</translation>
    </message>
    <message>
        <source>香港繁体原文</source>
        <translation>Traditional text from Hong Kong</translation>
    </message>
    <message>
        <source>台湾正体</source>
        <translation>Traditional, Taiwan</translation>
    </message>
    <message>
        <source>台湾正体（台湾用词）</source>
        <translation>Traditional, Taiwan (with its words)</translation>
    </message>
    <message>
        <source>香港繁体</source>
        <translation>Traditional, Hong Kong</translation>
    </message>
    <message>
        <source>保持原文</source>
        <translation>Keep as it is</translation>
    </message>
</context>
<context>
    <name>SourceListItems</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>跳过%1个不是%2的文件</source>
        <translation>Skipped %1 files that are not %2 books</translation>
    </message>
    <message>
        <source>选择要加入批量处理的文件(%1)</source>
        <translation>Choose the files to convert (%1)</translation>
    </message>
    <message>
        <source>%1 文件(%2)</source>
        <translation>%1 files (%2)</translation>
    </message>
    <message>
        <source>或</source>
        <comment>between the formats&apos; names</comment>
        <translation> or </translation>
    </message>
    <message>
        <source> 及 </source>
        <comment>between the formats&apos; names</comment>
        <translation> and </translation>
    </message>
</context>
<context>
    <name>velisto::CAboutDlg</name>
    <message>
        <source>关于 Velisto</source>
        <translation>About Velisto</translation>
    </message>
    <message>
        <source>Velisto 版本 %1</source>
        <translation>Velisto version %1</translation>
    </message>
    <message>
        <source>JAR、UMD 电子书批量转换为 TXT、EPUB 和 CBZ</source>
        <translation>JAR and UMD e-books converted in batches into TXT, EPUB and CBZ</translation>
    </message>
    <message>
        <source>以 MIT 许可证发布：可自由使用、复制、修改和分发，不提供任何担保。</source>
        <translation>Released under the MIT licence: free to use, copy, change and share, with no warranty of any kind.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>velisto::CConvertDlg</name>
    <message>
        <source>青禾E书-批量%1反转%2</source>
        <translation>Qinghe E-books: %1 to %2 in a batch</translation>
    </message>
    <message>
        <source>青禾E书-%1反转%2 V%3</source>
        <translation>Qinghe E-books: %1 to %2 V%3</translation>
    </message>
    <message>
        <source>源文件列表</source>
        <translation>Source files</translation>
    </message>
    <message>
        <source>增加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>清空(&amp;C)</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>源文件清单</source>
        <translation>List of source files</translation>
    </message>
    <message>
        <source>源文件清单:</source>
        <translation>Source files:</translation>
    </message>
    <message>
        <source>目标设置</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>选项(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>查看目录(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>目录(&amp;B)</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>保存目录</source>
        <translation>Save folder</translation>
    </message>
    <message>
        <source>目标观察</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>转换日志</source>
        <translation>Conversion log</translation>
    </message>
    <message>
        <source>当前文件进度</source>
        <translation>Progress of the current file</translation>
    </message>
    <message>
        <source>总体进度</source>
        <translation>Overall progress</translation>
    </message>
    <message>
        <source>当前文件</source>
        <translation>Current file</translation>
    </message>
    <message>
        <source>运行(&amp;R)</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>无法打开链接：%1</source>
        <translation>Cannot open the link: %1</translation>
    </message>
    <message>
        <source>关于 Velisto(&amp;A)...</source>
        <translation>&amp;About Velisto...</translation>
    </message>
    <message>
        <source>打开所在文件夹(&amp;O)</source>
        <translation>&amp;Open containing folder</translation>
    </message>
    <message>
        <source>增加文件(&amp;F)...</source>
        <translation>Add &amp;files...</translation>
    </message>
    <message>
        <source>增加文件夹(&amp;D)...</source>
        <translation>Add fol&amp;der...</translation>
    </message>
    <message>
        <source>选择要转换的文件夹</source>
        <translation>Choose a folder to convert</translation>
    </message>
    <message>
        <source>无法打开文件夹：%1
（桌面没有能打开文件夹的程序）</source>
        <translation>Cannot open the folder: %1
(the desktop has no program to open folders with)</translation>
    </message>
    <message>
        <source>选择保存目录</source>
        <translation>Choose the save folder</translation>
    </message>
    <message>
        <source>无法创建文件夹：%1
%2</source>
        <translation>Cannot create the folder: %1
%2</translation>
    </message>
    <message>
        <source>，</source>
        <comment>between the formats&apos; names</comment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>velisto::CPageConfigFix</name>
    <message>
        <source>文本整理选项</source>
        <translation>Clean-up options</translation>
    </message>
    <message>
        <source>转换时整理每一章的文本</source>
        <translation>Clean up every chapter while converting</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>replace with</translation>
    </message>
    <message>
        <source>多项以“|”分隔，一一对应</source>
        <translation>Several items separated by “|”, matched one to one</translation>
    </message>
    <message>
        <source>去掉每行首尾的空格和制表符</source>
        <translation>Remove spaces and tabs at the start and end of lines</translation>
    </message>
    <message>
        <source>合并被硬换行断开的段落</source>
        <translation>Join paragraphs broken by hard line breaks</translation>
    </message>
    <message>
        <source>最多保留一个空行</source>
        <translation>Keep at most one blank line</translation>
    </message>
    <message>
        <source>删除所有空行</source>
        <translation>Remove all blank lines</translation>
    </message>
    <message>
        <source>每行缩进</source>
        <translation>Indent lines by</translation>
    </message>
    <message>
        <source>全角空格</source>
        <translation>full-width spaces</translation>
    </message>
    <message>
        <source>空格</source>
        <translation>spaces</translation>
    </message>
    <message>
        <source>制表符</source>
        <translation>tabs</translation>
    </message>
    <message>
        <source>个</source>
        <translation> </translation>
    </message>
    <message>
        <source>每行最多</source>
        <translation>Lines of at most</translation>
    </message>
    <message>
        <source>字节，超出即折行</source>
        <translation>bytes, wrapped beyond</translation>
    </message>
    <message>
        <source>半角标点 , ; : ? ! ( ) 转为全角</source>
        <translation>Half-width punctuation , ; : ? ! ( ) as full-width</translation>
    </message>
    <message>
        <source>直引号转为中文引号 “” ‘’</source>
        <translation>Straight quotes as Chinese quotes “” ‘’</translation>
    </message>
    <message>
        <source>整理规则（按下列次序进行）</source>
        <translation>Clean-ups (done in this order)</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>另有 %1 条规则，随后进行</source>
        <translation>%1 more rules follow</translation>
    </message>
</context>
<context>
    <name>velisto::CPageConfigTxt</name>
    <message>
        <source>TXT 文本输出选项</source>
        <translation>TXT output options</translation>
    </message>
    <message>
        <source>ANSI格式，多字节编码</source>
        <translation>ANSI, multi-byte encoding</translation>
    </message>
    <message>
        <source>UNICODE格式，宽字节编码</source>
        <translation>UNICODE, wide-character encoding</translation>
    </message>
    <message>
        <source>UTF-8格式，不带BOM</source>
        <translation>UTF-8, without BOM</translation>
    </message>
    <message>
        <source>以章节标题名命名</source>
        <translation>Named after the chapter title</translation>
    </message>
    <message>
        <source>章节标题前加数序（如前加001_ ）</source>
        <translation>Chapter title after a number (001_ before it)</translation>
    </message>
    <message>
        <source>按“第nnn篇”命名</source>
        <translation>Named “第nnn篇”</translation>
    </message>
    <message>
        <source>按“文件名_nnn”命名</source>
        <translation>Named “filename_nnn”</translation>
    </message>
    <message>
        <source>不合并</source>
        <translation>Not merged</translation>
    </message>
    <message>
        <source>按指定章节数合并</source>
        <translation>Merged by chapter count</translation>
    </message>
    <message>
        <source>章节</source>
        <translation>chapters</translation>
    </message>
    <message>
        <source>按指定大小合并</source>
        <translation>Merged by size</translation>
    </message>
    <message>
        <source>不大于</source>
        <translation>at most</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>合并为一个文件</source>
        <translation>All in one file</translation>
    </message>
    <message>
        <source>压缩文本输出ZIP文件</source>
        <translation>Packed into a ZIP archive</translation>
    </message>
    <message>
        <source>不压缩，直接保存为TXT文件</source>
        <translation>Not packed: loose TXT files</translation>
    </message>
    <message>
        <source>选定生成TXT文件格式</source>
        <translation>TXT encoding</translation>
    </message>
    <message>
        <source>确定TXT文件命名规则</source>
        <translation>TXT file names</translation>
    </message>
    <message>
        <source>确定文本合并方案</source>
        <translation>Merging</translation>
    </message>
    <message>
        <source>输出压缩方案</source>
        <translation>Packing</translation>
    </message>
    <message>
        <source>换行只用LF（Linux、macOS）</source>
        <translation>LF line breaks only (Linux, macOS)</translation>
    </message>
    <message>
        <source>封面图片随TXT一同输出</source>
        <translation>Cover picture beside the TXT files</translation>
    </message>
    <message>
        <source>同时转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>同时转换的电子书数；0：每个处理器一本（最多每个处理器%1本）</source>
        <translation>Books converted at the same time; 0: one per processor (at most %1 per processor)</translation>
    </message>
    <message>
        <source>本电子书（0：每个处理器一本）</source>
        <translation>books at a time (0: one per processor)</translation>
    </message>
    <message>
        <source>已转换的书:</source>
        <translation>Books converted before:</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>保存目录里已有这本书的转换结果时不再转换</source>
        <translation>A book whose output is in the save folder already is not converted again</translation>
    </message>
    <message>
        <source>另存为新名</source>
        <translation>Save under a new name</translation>
    </message>
    <message>
        <source>另存为新的名字（后加_1、_2……）</source>
        <translation>Saved under a new name (with _1, _2 … after it)</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>新的转换结果完整写好后才替换原有的</source>
        <translation>The old output is replaced once the new one is whole</translation>
    </message>
    <message>
        <source>电子书格式与换行</source>
        <translation>Book format and line breaks</translation>
    </message>
    <message>
        <source>批量转换</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>TXT 文本(&amp;T)</source>
        <translation>&amp;TXT</translation>
    </message>
    <message>
        <source>电子书与转换(&amp;E)</source>
        <translation>&amp;Books and batch</translation>
    </message>
    <message>
        <source>运行前不弹出此窗口</source>
        <translation>Do not show these options before each run</translation>
    </message>
    <message>
        <source>文本整理(&amp;F)...</source>
        <translation>Clean-&amp;up...</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>电子书文本原来的编码</source>
        <translation>The encoding of the books’ text</translation>
    </message>
    <message>
        <source>转为</source>
        <translation>into</translation>
    </message>
    <message>
        <source>输出的文字转为简体或繁体；Big5编码只用于ANSI格式的TXT</source>
        <translation>The output’s script, simplified or traditional; Big5 applies to ANSI TXT only</translation>
    </message>
    <message>
        <source>繁简转换</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>HTML章节转为纯文本</source>
        <translation>HTML chapters as plain text</translation>
    </message>
    <message>
        <source>去掉HTML章节的标记，只留下文字</source>
        <translation>HTML chapters lose their markup and keep their text</translation>
    </message>
    <message>
        <source>JAR书同时写出JAD描述文件</source>
        <translation>A JAD descriptor beside each JAR book</translation>
    </message>
    <message>
        <source>为没有JAD的JAR书在其旁边写出JAD描述文件</source>
        <translation>Writes a JAD descriptor beside each JAR book that has none</translation>
    </message>
    <message>
        <source>章节与JAR</source>
        <translation>Chapters and JAR books</translation>
    </message>
    <message>
        <source>EPUB竖排（从右到左）</source>
        <translation>Vertical EPUB (right to left)</translation>
    </message>
</context>
</TS>
