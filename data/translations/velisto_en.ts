<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CPxStaticBanner</name>
    <message>
        <source>整个文件夹一次转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加→增加文件夹，或把文件夹拖进清单：其下的 UMD、JAR 一起转换。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点「增加」，选「增加文件夹」，或把文件夹拖到源文件清单上：文件夹里（包括各层子文件夹）所有 UMD 和 JAR 电子书按名称顺序加入清单。

转换时，子文件夹在保存目录里照样建好，每本书的输出放在对应的位置。其他类型的文件不会加入，日志里说明跳过了几个。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EPUB 与 UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项里可选 EPUB 3 电子书，或 UTF-8、UNICODE 文本，每个字都保留。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在「选项」里：
· TXT 编码选 UTF-8 或 UNICODE，书里的每个字符都原样保留；ANSI 为 GBK（或 Big5）。
· 书的格式选 EPUB，每本书转成一个 EPUB 3 电子书，每章一页，带目录。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>繁简互换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项→繁简转换：繁体转简体、简体转繁体，GBK 与 Big5 随意选择。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在「选项」的「繁简转换」里选原文的编码和要转为的字体：
· 转为简体：繁体字换成简体字；
· 转为繁体：简体字换成繁体字，ANSI 输出可选 Big5 编码。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本整理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项→文本整理：去掉多余空行和空格，统一标点，网页章节变纯文本。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在「选项」里点「文本整理」，可以选择转换时整理每一章：去掉多余的空行和空格、统一标点、合并断行等，规则可以自己增删。

HTML 网页章节在转换时变成纯文本。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片集 UMD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项里勾选图片集转为漫画，图片集 UMD 就成了 CBZ 漫画书。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片集 UMD 平常不转换。在「选项」里勾选「图片集转为漫画（CBZ）」后，每本图片集转成一个 CBZ 漫画书（图片原样保存），书的格式选 EPUB 时转成 EPUB。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velisto 把老手机上的 UMD 和 JAR 电子书批量转成今天能读的书：TXT、EPUB 和 CBZ 漫画。

按 F1 看版本和版权。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CoreTexts</name>
    <message>
        <source>UMD图片集中没有图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是已知版式的JAR电子书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是UMD电子书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目录中没有章节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是可读的ZIP压缩包：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这是文件夹，不是电子书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>太大，超出一本书的上限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>路径中含有NUL字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已有转换结果</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换在这本书之前已中止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已损坏：没有可读的章节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件已损坏：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其类型块互相矛盾</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件在结束块之前就结束了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有内容块无法解压</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺第%1章</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>第%1章不全</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>略去%1张图片：不是JPEG、PNG、GIF或BMP图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写出其描述文件%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有能容纳这本书的输出格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1中这本书能用的名字都已被占用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建保存目录%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建文件夹%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建压缩包%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建电子书%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法给输出命名%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件夹%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取文件夹%1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法把%1加入压缩包：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写出压缩包：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法再次读取这本书：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有图片无法再次读取</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写出这本书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法编码%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统不肯再启动线程：%1；各书用现有的线程继续转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找不到文件或目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这是目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入/输出错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>处理 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> OK!%1处理完毕! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 残缺!%1处理完毕!（不完整：%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺第%1章，第%2章不全</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> NO!不支持格式或为图片集!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> NO!写入失败!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> NO!用户中止!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不是%1电子书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UMD图片集：只转换文本电子书；在选项中勾选“%1”即可转换</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormatChoices</name>
    <message>
        <source>TXT文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EPUB电子书</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>漫画</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片集转为%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>正在转换。停止并退出？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止并退出(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续转换(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QtRunView</name>
    <message>
        <source>跳过 %1：已有转换结果 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>创建目录失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成，总文件数：%1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户中止！总文件数：%1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功完成：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不完整（只有完整的章节）：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式不支持、已损坏或为图片集：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已转换过，跳过：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中止，未转换：%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScriptChoices</name>
    <message>
        <source>默认（GBK编码）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GBK编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Big5编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认（简体）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>简体（GBK）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>繁体（ANSI输出为Big5）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>繁体（ANSI仍为GBK）</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SourceListItems</name>
    <message>
        <source>%1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过%1个不是%2的文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择要加入批量处理的文件(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 文件(%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velisto::CAboutDlg</name>
    <message>
        <source>关于 Velisto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velisto 版本 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JAR、UMD 电子书批量转换为 TXT、EPUB 和 CBZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以 MIT 许可证发布：可自由使用、复制、修改和分发，不提供任何担保。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velisto::CConvertDlg</name>
    <message>
        <source>青禾E书-批量%1反转%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>青禾E书-%1反转%2 V%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源文件列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源文件清单</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>源文件清单:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看目录(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目录(&amp;B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标观察</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前文件进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总体进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开链接：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关于 Velisto(&amp;A)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开所在文件夹(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加文件(&amp;F)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加文件夹(&amp;D)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择要转换的文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件夹：%1
（桌面没有能打开文件夹的程序）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择保存目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建文件夹：%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velisto::CPageConfigFix</name>
    <message>
        <source>文本整理选项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转换时整理每一章的文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>替换为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多项以“|”分隔，一一对应</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去掉每行首尾的空格和制表符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并被硬换行断开的段落</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最多保留一个空行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除所有空行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每行缩进</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全角空格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>制表符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每行最多</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字节，超出即折行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>半角标点 , ; : ? ! ( ) 转为全角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直引号转为中文引号 “” ‘’</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整理规则（按下列次序进行）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另有 %1 条规则，随后进行</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>velisto::CPageConfigTxt</name>
    <message>
        <source>TXT 文本输出选项</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANSI格式，多字节编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UNICODE格式，宽字节编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8格式，不带BOM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以章节标题名命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>章节标题前加数序（如前加001_ ）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按“第nnn篇”命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按“文件名_nnn”命名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不合并</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按指定章节数合并</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>章节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按指定大小合并</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不大于</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并为一个文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>压缩文本输出ZIP文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不压缩，直接保存为TXT文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选定生成TXT文件格式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定TXT文件命名规则</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定文本合并方案</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出压缩方案</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>换行只用LF（Linux、macOS）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>封面图片随TXT一同输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同时转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同时转换的电子书数；0：每个处理器一本（最多每个处理器%1本）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本电子书（0：每个处理器一本）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已转换的书:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存目录里已有这本书的转换结果时不再转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为新名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为新的名字（后加_1、_2……）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新的转换结果完整写好后才替换原有的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电子书格式与换行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TXT 文本(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电子书与转换(&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行前不弹出此窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本整理(&amp;F)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原文</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电子书文本原来的编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>转为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出的文字转为简体或繁体；Big5编码只用于ANSI格式的TXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>繁简转换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML章节转为纯文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>去掉HTML章节的标记，只留下文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JAR书同时写出JAD描述文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为没有JAD的JAR书在其旁边写出JAD描述文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>章节与JAR</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
