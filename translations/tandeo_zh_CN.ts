<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Messages</name>
    <message>
        <source>The style names no font; &quot;%1&quot; is used instead.</source>
        <translation>样式未指定字体,改用“%1”。</translation>
    </message>
    <message>
        <source>Font &quot;%1&quot; is not installed; &quot;%2&quot; is used instead.</source>
        <translation>未安装字体“%1”,改用“%2”。</translation>
    </message>
    <message>
        <source>%1
was built successfully.</source>
        <translation>%1
已成功生成。</translation>
    </message>
    <message>
        <source>Syntax error at line %1!</source>
        <translation>第 %1 行有语法错误!</translation>
    </message>
    <message>
        <source>read error! </source>
        <translation>读取错误!</translation>
    </message>
    <message>
        <source>Unknown subtitle format! </source>
        <translation>未知的字幕格式!</translation>
    </message>
    <message>
        <source>Top/Left</source>
        <translation>上/左</translation>
    </message>
    <message>
        <source>Bottom/Right</source>
        <translation>下/右</translation>
    </message>
    <message>
        <source>ends before it starts</source>
        <translation>结束时间早于开始时间</translation>
    </message>
    <message>
        <source>has no length (it ends when it starts)</source>
        <translation>时长为零(结束时间等于开始时间)</translation>
    </message>
    <message>
        <source>starts before the line before it ends</source>
        <translation>在上一行结束之前开始</translation>
    </message>
    <message>
        <source>has bad times</source>
        <translation>时间有误</translation>
    </message>
    <message>
        <source>%1 line %2: %3</source>
        <translation>%1 第 %2 行:%3</translation>
    </message>
    <message>
        <source>%1
%2 timing error(s) found, please fix first!</source>
        <translation>%1
发现 %2 处时间错误,请先修正!</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>另有 %1 处</translation>
    </message>
    <message>
        <source>not a Tandeo project</source>
        <translation>不是 Tandeo 项目</translation>
    </message>
    <message>
        <source>made by a newer version of Tandeo</source>
        <translation>由更新版本的 Tandeo 创建</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>cannot be written</source>
        <translation>无法写入</translation>
    </message>
    <message>
        <source>%1 line %2 names entry %3, which its script no longer has</source>
        <translation>%1 第 %2 行引用的第 %3 条字幕已不在脚本中</translation>
    </message>
    <message>
        <source>The project has changes that are not saved. Save them first?</source>
        <translation>项目有尚未保存的修改。先保存吗?</translation>
    </message>
    <message>
        <source>Subtitle is empty! </source>
        <translation>字幕是空的! </translation>
    </message>
    <message>
        <source>Open file error! </source>
        <translation>打开文件出错! </translation>
    </message>
    <message>
        <source>Image open error! </source>
        <translation>打开图片出错! </translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行:%2</translation>
    </message>
    <message>
        <source>line %1: negative time clamped to 0</source>
        <translation>第 %1 行:负的时间改为 0</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……还有 %1 处</translation>
    </message>
    <message>
        <source>Unknown style found: &quot;%1&quot;, changed to &quot;Default&quot;!

Press Cancel to ignore further warnings.</source>
        <translation>发现未知样式:“%1”,已改为“Default”!

按“取消”忽略之后的警告。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1
Line: %2</source>
        <translation>%1
行:%2</translation>
    </message>
    <message>
        <source>Font is too big. Subtitle cannot be fully shown! </source>
        <translation>字体太大,字幕无法完整显示! </translation>
    </message>
    <message>
        <source>The line cannot be measured.</source>
        <translation>无法测量这一行。</translation>
    </message>
    <message>
        <source>The line cannot be drawn: %1.</source>
        <translation>无法绘制这一行:%1。</translation>
    </message>
    <message>
        <source>No picture of %1 x %2 pixels can be made.</source>
        <translation>无法生成 %1 x %2 像素的图片。</translation>
    </message>
    <message>
        <source>The directions of the two subtitles conflict! </source>
        <translation>两个字幕的方向相互冲突! </translation>
    </message>
    <message>
        <source>Sorry, two subtitles together do not support fade effects yet! </source>
        <translation>抱歉,两个字幕同时使用时暂不支持淡入淡出! </translation>
    </message>
    <message>
        <source>Output format is not supported! </source>
        <translation>不支持此输出格式! </translation>
    </message>
    <message>
        <source>%1x%2 at %3 is not a Blu-ray format</source>
        <translation>%1x%2 %3 帧不是蓝光格式</translation>
    </message>
    <message>
        <source>%1x%2 at %3 is only allowed on UHD discs</source>
        <translation>%1x%2 %3 帧只能用于 UHD 光盘</translation>
    </message>
    <message>
        <source>Line %1 ends at %2, after %3, the last time a stream can hold. </source>
        <translation>第 %1 行结束于 %2,晚于字幕流所能容纳的最后时间 %3。 </translation>
    </message>
    <message>
        <source>The stream differs from the scripts in %1 place so that players can decode it:</source>
        <translation>为使播放器能够解码,字幕流有 %1 处与脚本不同:</translation>
    </message>
    <message>
        <source>The stream differs from the scripts in %1 places so that players can decode it:</source>
        <translation>为使播放器能够解码,字幕流有 %1 处与脚本不同:</translation>
    </message>
    <message>
        <source>Top/left</source>
        <translation>上/左</translation>
    </message>
    <message>
        <source>Bottom/right</source>
        <translation>下/右</translation>
    </message>
    <message>
        <source>%1 line %2</source>
        <translation>%1 第 %2 行</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 和 %2</translation>
    </message>
    <message>
        <source>%1 at %2: shown %3 ms later, the time a player needs to decode it</source>
        <translation>%1 在 %2:推迟 %3 毫秒显示,这是播放器解码所需的时间</translation>
    </message>
    <message>
        <source>%1 at %2: taken off %3 ms later, the time a player needs to decode it</source>
        <translation>%1 在 %2:推迟 %3 毫秒消失,这是播放器解码所需的时间</translation>
    </message>
    <message>
        <source>%1 at %2 overlap on the frame: sent as one picture</source>
        <translation>%1 在 %2 于画面上重叠:作为一张图片发送</translation>
    </message>
    <message>
        <source>%1 at %2: shown together for %3 frames, each change alone would last less than 5</source>
        <translation>%1 在 %2:一起显示 %3 帧,每次单独变化都不足 5 帧</translation>
    </message>
    <message>
        <source>%1 at %2: not shown, it is on screen for less than 5 frames</source>
        <translation>%1 在 %2:不显示,它在屏幕上不足 5 帧</translation>
    </message>
    <message>
        <source>line %1: ends at %2 where line %3 starts (trimmed)</source>
        <translation>第 %1 行:在第 %3 行开始的 %2 处结束(已截短)</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>第 %1 行</translation>
    </message>
    <message>
        <source>line %1: shown with %2 from %3 to %4 (joined)</source>
        <translation>第 %1 行:从 %3 到 %4 与%2一起显示(已合并)</translation>
    </message>
    <message>
        <source>line %1: starts %2 ms after line %3, too soon to trim; shown with %4 from %5 to %6 (joined)</source>
        <translation>第 %1 行:在第 %3 行之后 %2 毫秒开始,太近无法截短;从 %5 到 %6 与%4一起显示(已合并)</translation>
    </message>
    <message>
        <source>There is no script to export.</source>
        <translation>没有可导出的脚本。</translation>
    </message>
    <message>
        <source>The file cannot be created: %1</source>
        <translation>无法创建文件:%1</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>无法写入文件:%1</translation>
    </message>
    <message>
        <source>The file cannot be saved: %1</source>
        <translation>无法保存文件:%1</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>无法写入该文件。</translation>
    </message>
</context>
<context>
    <name>tandeo::CAboutDlg</name>
    <message>
        <source>About Tandeo</source>
        <translation>关于 Tandeo</translation>
    </message>
</context>
<context>
    <name>tandeo::CFileDialogEx</name>
    <message>
        <source>Confirm Save As</source>
        <translation>确认另存为</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗?</translation>
    </message>
</context>
<context>
    <name>tandeo::CMainFrame</name>
    <message>
        <source>Open &amp;Bottom/Right Source...</source>
        <translation>打开底部/右侧字幕(&amp;B)...</translation>
    </message>
    <message>
        <source>Open &amp;Top/Left Source...</source>
        <translation>打开顶部/左侧字幕(&amp;T)...</translation>
    </message>
    <message>
        <source>B&amp;uild...</source>
        <translation>生成(&amp;U)...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Append an Image...</source>
        <translation>追加图片(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Insert an Image...</source>
        <translation>插入图片(&amp;I)...</translation>
    </message>
    <message>
        <source>&amp;Delete Line</source>
        <translation>删除行(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Fade All</source>
        <translation>全部淡入淡出(&amp;F)</translation>
    </message>
    <message>
        <source>Fade &amp;None</source>
        <translation>全部取消淡入淡出(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Bottom/Right Page</source>
        <translation>底部/右侧页(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Top/Left Page</source>
        <translation>顶部/左侧页(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>帮助内容(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;About Tandeo...</source>
        <translation>关于 Tandeo(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Website</source>
        <translation>网站(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Forums...</source>
        <translation>论坛(&amp;F)...</translation>
    </message>
    <message>
        <source>Set BG &amp;Image File...</source>
        <translation>设置背景图片(&amp;I)...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Build the stream</source>
        <translation>生成字幕流</translation>
    </message>
    <message>
        <source>Show the Bottom/Right or the Top/Left page</source>
        <translation>显示底部/右侧页或顶部/左侧页</translation>
    </message>
    <message>
        <source>Edit the current cell of the line list</source>
        <translation>编辑字幕列表的当前单元格</translation>
    </message>
    <message>
        <source>Move between the cells of a line</source>
        <translation>在一行的各单元格之间移动</translation>
    </message>
    <message>
        <source>Delete the selected line</source>
        <translation>删除所选行</translation>
    </message>
    <message>
        <source>Move between the line list, the preview and the style</source>
        <translation>在字幕列表、预览和样式之间移动</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>&lt;p&gt;Open a script into each page, pick a line to see it on the frame, change the style on the right, then build.&lt;/p&gt;</source>
        <translation>&lt;p&gt;在每一页打开一个字幕脚本,选中一行即可在画面上查看,在右侧修改样式,然后生成。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Tandeo Help</source>
        <translation>Tandeo 帮助</translation>
    </message>
    <message>
        <source>&amp;Open Project...</source>
        <translation>打开项目(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save Project</source>
        <translation>保存项目(&amp;S)</translation>
    </message>
    <message>
        <source>Save Project &amp;As...</source>
        <translation>项目另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Export Source As...</source>
        <translation>导出字幕为(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Undo or redo the last change of the page&apos;s lines or style</source>
        <translation>撤销或重做本页字幕行或样式的上一次修改</translation>
    </message>
    <message>
        <source>Show B&amp;oth Sources</source>
        <translation>同时显示两个字幕(&amp;O)</translation>
    </message>
    <message>
        <source>refuse</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>trim</source>
        <translation>截短</translation>
    </message>
    <message>
        <source>join</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Set video size
Video size</source>
        <translation>设置视频尺寸
视频尺寸</translation>
    </message>
    <message>
        <source>Set view ratio
View ratio</source>
        <translation>设置预览比例
预览比例</translation>
    </message>
    <message>
        <source>Build the subtitle
Build</source>
        <translation>生成字幕
生成</translation>
    </message>
    <message>
        <source>Open the top/left source subtitle
Open top/left source subtitle</source>
        <translation>打开顶部/左侧字幕
打开顶部/左侧字幕</translation>
    </message>
    <message>
        <source>Visit Korvane&apos;s official website
Website</source>
        <translation>访问 Korvane 官方网站
网站</translation>
    </message>
    <message>
        <source>Open the bottom/right source subtitle
Open bottom/right source subtitle</source>
        <translation>打开底部/右侧字幕
打开底部/右侧字幕</translation>
    </message>
    <message>
        <source>Add fade effect to all lines
Fade all</source>
        <translation>为所有行添加淡入淡出
全部淡入淡出</translation>
    </message>
    <message>
        <source>Clear fade effect from all lines
Fade none</source>
        <translation>清除所有行的淡入淡出
全部取消淡入淡出</translation>
    </message>
    <message>
        <source>Append an image
Append an image</source>
        <translation>追加图片
追加图片</translation>
    </message>
    <message>
        <source>Insert an image
Insert an image</source>
        <translation>插入图片
插入图片</translation>
    </message>
    <message>
        <source>Delete the selected line
Delete</source>
        <translation>删除所选行
删除</translation>
    </message>
    <message>
        <source>Set view&apos;s background color
Set BG color</source>
        <translation>设置预览背景颜色
背景颜色</translation>
    </message>
    <message>
        <source>Visit Korvane&apos;s forums
Forums</source>
        <translation>访问 Korvane 论坛
论坛</translation>
    </message>
    <message>
        <source>Set view&apos;s background image file
Set BG image file</source>
        <translation>设置预览背景图片
背景图片</translation>
    </message>
    <message>
        <source>Set frame rate
Frame rate</source>
        <translation>设置帧率
帧率</translation>
    </message>
    <message>
        <source>Set the colour matrix of the palettes
Colour matrix</source>
        <translation>设置调色板的色彩矩阵
色彩矩阵</translation>
    </message>
    <message>
        <source>Open a project: both scripts with their edits, both styles and the frame
Open project</source>
        <translation>打开项目:两个字幕及其修改、两套样式和画面设置
打开项目</translation>
    </message>
    <message>
        <source>Save both pages as a project
Save project</source>
        <translation>将两页保存为项目
保存项目</translation>
    </message>
    <message>
        <source>Save both pages as a project of another name
Save project as</source>
        <translation>将两页另存为新项目
项目另存为</translation>
    </message>
    <message>
        <source>Write the lines of this page, as edited, as a SubRip or ASS script
Export source</source>
        <translation>将本页修改后的字幕行写成 SubRip 或 ASS 脚本
导出字幕</translation>
    </message>
    <message>
        <source>Draw the other script&apos;s line of the same moment in the preview
Show both sources</source>
        <translation>在预览中同时绘制另一字幕同一时刻的行
同时显示两个字幕</translation>
    </message>
    <message>
        <source>Show the keys and how to work
Help</source>
        <translation>显示快捷键和使用方法
帮助</translation>
    </message>
    <message>
        <source>What Build does with lines of one subtitle that overlap: refuse, trim the earlier line, or show them together
Overlapping lines</source>
        <translation>生成时如何处理同一字幕中相互重叠的行:拒绝、截短前一行,或同时显示
重叠行</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Overlaps: %1</source>
        <translation>重叠:%1</translation>
    </message>
    <message>
        <source>BG color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>More...</source>
        <translation>更多...</translation>
    </message>
</context>
<context>
    <name>tandeo::CMyListCtrl</name>
    <message>
        <source>  Fade</source>
        <translation>  淡入淡出</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Forced</source>
        <translation>强制</translation>
    </message>
</context>
<context>
    <name>tandeo::CProgressWnd</name>
    <message>
        <source>Line %1 of %2</source>
        <translation>第 %1 行,共 %2 行</translation>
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
        <source>%1, about %2 left</source>
        <translation>%1,约剩 %2</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>tandeo::CProjectDocument</name>
    <message>
        <source>Tandeo project(*.tandeo)|*.tandeo||</source>
        <translation>Tandeo 项目(*.tandeo)|*.tandeo||</translation>
    </message>
    <message>
        <source>Tandeo project(*.tandeo)|*.tandeo|All files(*.*)|*.*||</source>
        <translation>Tandeo 项目(*.tandeo)|*.tandeo|所有文件(*.*)|*.*||</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>SubRip(*.srt)|*.srt|Advanced SubStation Alpha(*.ass)|*.ass||</source>
        <translation>SubRip(*.srt)|*.srt|Advanced SubStation Alpha(*.ass)|*.ass||</translation>
    </message>
</context>
<context>
    <name>tandeo::CPropertyView</name>
    <message>
        <source>True</source>
        <translation>是</translation>
    </message>
    <message>
        <source>False</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>StrikeOut</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Other...</source>
        <translation>其他...</translation>
    </message>
    <message>
        <source>Open Texture Image</source>
        <translation>打开纹理图片</translation>
    </message>
    <message>
        <source>Wrong input format! </source>
        <translation>输入格式错误! </translation>
    </message>
    <message>
        <source>Please set value between %1 and %2! </source>
        <translation>请输入 %1 到 %2 之间的值! </translation>
    </message>
</context>
<context>
    <name>tandeo::CSupListView</name>
    <message>
        <source>Fade Line</source>
        <translation>设置淡入淡出</translation>
    </message>
    <message>
        <source>Unfade Line</source>
        <translation>取消淡入淡出</translation>
    </message>
    <message>
        <source>Fade All</source>
        <translation>全部淡入淡出</translation>
    </message>
    <message>
        <source>Fade None</source>
        <translation>全部取消淡入淡出</translation>
    </message>
    <message>
        <source>Edit Start</source>
        <translation>修改开始时间</translation>
    </message>
    <message>
        <source>Edit End</source>
        <translation>修改结束时间</translation>
    </message>
    <message>
        <source>Edit X</source>
        <translation>修改 X</translation>
    </message>
    <message>
        <source>Edit Y</source>
        <translation>修改 Y</translation>
    </message>
    <message>
        <source>Force Line</source>
        <translation>强制显示此行</translation>
    </message>
    <message>
        <source>Unforce Line</source>
        <translation>取消强制显示此行</translation>
    </message>
</context>
<context>
    <name>tandeo::CSupPropertyView</name>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Near</source>
        <translation>近端</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Far</source>
        <translation>远端</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>纯色</translation>
    </message>
    <message>
        <source>Hatch</source>
        <translation>图案填充</translation>
    </message>
    <message>
        <source>LinearGradient</source>
        <translation>线性渐变</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>纹理</translation>
    </message>
    <message>
        <source>ForwardDiagonal</source>
        <translation>正斜对角</translation>
    </message>
    <message>
        <source>BackwardDiagonal</source>
        <translation>反斜对角</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>十字</translation>
    </message>
    <message>
        <source>DiagonalCross</source>
        <translation>斜十字</translation>
    </message>
    <message>
        <source>05Percent</source>
        <translation>5% 网点</translation>
    </message>
    <message>
        <source>10Percent</source>
        <translation>10% 网点</translation>
    </message>
    <message>
        <source>20Percent</source>
        <translation>20% 网点</translation>
    </message>
    <message>
        <source>25Percent</source>
        <translation>25% 网点</translation>
    </message>
    <message>
        <source>30Percent</source>
        <translation>30% 网点</translation>
    </message>
    <message>
        <source>40Percent</source>
        <translation>40% 网点</translation>
    </message>
    <message>
        <source>50Percent</source>
        <translation>50% 网点</translation>
    </message>
    <message>
        <source>60Percent</source>
        <translation>60% 网点</translation>
    </message>
    <message>
        <source>70Percent</source>
        <translation>70% 网点</translation>
    </message>
    <message>
        <source>75Percent</source>
        <translation>75% 网点</translation>
    </message>
    <message>
        <source>80Percent</source>
        <translation>80% 网点</translation>
    </message>
    <message>
        <source>90Percent</source>
        <translation>90% 网点</translation>
    </message>
    <message>
        <source>LightDownwardDiagonal</source>
        <translation>浅色下斜线</translation>
    </message>
    <message>
        <source>LightUpwardDiagonal</source>
        <translation>浅色上斜线</translation>
    </message>
    <message>
        <source>DarkDownwardDiagonal</source>
        <translation>深色下斜线</translation>
    </message>
    <message>
        <source>DarkUpwardDiagonal</source>
        <translation>深色上斜线</translation>
    </message>
    <message>
        <source>WideDownwardDiagonal</source>
        <translation>宽下斜线</translation>
    </message>
    <message>
        <source>WideUpwardDiagonal</source>
        <translation>宽上斜线</translation>
    </message>
    <message>
        <source>LightVertical</source>
        <translation>浅色竖线</translation>
    </message>
    <message>
        <source>LightHorizontal</source>
        <translation>浅色横线</translation>
    </message>
    <message>
        <source>NarrowVertical</source>
        <translation>窄竖线</translation>
    </message>
    <message>
        <source>NarrowHorizontal</source>
        <translation>窄横线</translation>
    </message>
    <message>
        <source>DarkVertical</source>
        <translation>深色竖线</translation>
    </message>
    <message>
        <source>DarkHorizontal</source>
        <translation>深色横线</translation>
    </message>
    <message>
        <source>DashedDownwardDiagonal</source>
        <translation>下斜虚线</translation>
    </message>
    <message>
        <source>DashedUpwardDiagonal</source>
        <translation>上斜虚线</translation>
    </message>
    <message>
        <source>DashedHorizontal</source>
        <translation>横虚线</translation>
    </message>
    <message>
        <source>DashedVertical</source>
        <translation>竖虚线</translation>
    </message>
    <message>
        <source>SmallConfetti</source>
        <translation>小纸屑</translation>
    </message>
    <message>
        <source>LargeConfetti</source>
        <translation>大纸屑</translation>
    </message>
    <message>
        <source>ZigZag</source>
        <translation>之字形</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>波浪线</translation>
    </message>
    <message>
        <source>DiagonalBrick</source>
        <translation>斜砖块</translation>
    </message>
    <message>
        <source>HorizontalBrick</source>
        <translation>横砖块</translation>
    </message>
    <message>
        <source>Weave</source>
        <translation>编织物</translation>
    </message>
    <message>
        <source>Plaid</source>
        <translation>格子呢</translation>
    </message>
    <message>
        <source>Divot</source>
        <translation>草皮</translation>
    </message>
    <message>
        <source>DottedGrid</source>
        <translation>点式网格</translation>
    </message>
    <message>
        <source>DottedDiamond</source>
        <translation>点式菱形</translation>
    </message>
    <message>
        <source>Shingle</source>
        <translation>瓦片</translation>
    </message>
    <message>
        <source>Trellis</source>
        <translation>棚架</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>SmallGrid</source>
        <translation>小网格</translation>
    </message>
    <message>
        <source>SmallCheckerBoard</source>
        <translation>小棋盘</translation>
    </message>
    <message>
        <source>LargeCheckerBoard</source>
        <translation>大棋盘</translation>
    </message>
    <message>
        <source>OutlinedDiamond</source>
        <translation>空心菱形</translation>
    </message>
    <message>
        <source>SolidDiamond</source>
        <translation>实心菱形</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Specifies image subtitle direction.</source>
        <translation>设置图形字幕的方向。</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>对齐</translation>
    </message>
    <message>
        <source>Specifies alignment.</source>
        <translation>设置对齐方式。</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Overall</source>
        <translation>整体</translation>
    </message>
    <message>
        <source>Specifies overall offset from corresponding border.</source>
        <translation>设置与对应边框的整体距离。</translation>
    </message>
    <message>
        <source>Single line</source>
        <translation>单行</translation>
    </message>
    <message>
        <source>Specifies single-line offset from corresponding border.</source>
        <translation>设置单行字幕与对应边框的距离。</translation>
    </message>
    <message>
        <source>BDN</source>
        <translation>BDN 输出</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Specifies language for BDN output.</source>
        <translation>设置 BDN 输出的语言。</translation>
    </message>
    <message>
        <source>MultiLine</source>
        <translation>多行</translation>
    </message>
    <message>
        <source>Specifies the line alignment in paragraph.</source>
        <translation>设置段落中各行的对齐方式。</translation>
    </message>
    <message>
        <source>Line space</source>
        <translation>行距</translation>
    </message>
    <message>
        <source>Specifies spaces between lines.</source>
        <translation>设置行与行之间的距离。</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Specifies font name, size.</source>
        <translation>设置字体名称和大小。</translation>
    </message>
    <message>
        <source>Left to right</source>
        <translation>从左到右</translation>
    </message>
    <message>
        <source>Specifies text reading order.</source>
        <translation>设置文字的阅读顺序。</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>画刷</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Specifies the brush type.</source>
        <translation>设置画刷类型。</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Specifies the brush color.</source>
        <translation>设置画刷颜色。</translation>
    </message>
    <message>
        <source>Color2</source>
        <translation>颜色 2</translation>
    </message>
    <message>
        <source>Specifies the 2nd brush color.</source>
        <translation>设置画刷的第二种颜色。</translation>
    </message>
    <message>
        <source>Hatch style</source>
        <translation>填充图案</translation>
    </message>
    <message>
        <source>Specifies the hatch style.</source>
        <translation>设置填充图案的样式。</translation>
    </message>
    <message>
        <source>Linear gradient</source>
        <translation>线性渐变</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Specifies the linear gradient style.</source>
        <translation>设置线性渐变的样式。</translation>
    </message>
    <message>
        <source>Start point</source>
        <translation>起点</translation>
    </message>
    <message>
        <source>Specifies the start point of the linear gradient brush.</source>
        <translation>设置线性渐变画刷的起点。</translation>
    </message>
    <message>
        <source>End point</source>
        <translation>终点</translation>
    </message>
    <message>
        <source>Specifies the end point of the linear gradient brush.</source>
        <translation>设置线性渐变画刷的终点。</translation>
    </message>
    <message>
        <source>Texture image</source>
        <translation>纹理图片</translation>
    </message>
    <message>
        <source>Specifies the texture image file.</source>
        <translation>设置纹理图片文件。</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>描边</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>粗细</translation>
    </message>
    <message>
        <source>Specifies the outline thickness.</source>
        <translation>设置描边的粗细。</translation>
    </message>
    <message>
        <source>Specifies the outline color.</source>
        <translation>设置描边颜色。</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Enable shadow effect.</source>
        <translation>启用阴影效果。</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Specifies the shadow size.</source>
        <translation>设置阴影大小。</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>Specifies the shadow offset.</source>
        <translation>设置阴影偏移。</translation>
    </message>
    <message>
        <source>Specifies the shadow color.</source>
        <translation>设置阴影颜色。</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>淡入淡出</translation>
    </message>
    <message>
        <source>In duration(%)</source>
        <translation>淡入时长(%)</translation>
    </message>
    <message>
        <source>Specifies the fade-in duration percent.</source>
        <translation>设置淡入时长所占的百分比。</translation>
    </message>
    <message>
        <source>Out duration(%)</source>
        <translation>淡出时长(%)</translation>
    </message>
    <message>
        <source>Specifies the fade-out duration percent.</source>
        <translation>设置淡出时长所占的百分比。</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Stream</source>
        <translation>流</translation>
    </message>
    <message>
        <source>Forced</source>
        <translation>强制</translation>
    </message>
    <message>
        <source>Players show every line of this page even with subtitles off, as for the translation of signs or of a foreign language spoken in the film.</source>
        <translation>即使关闭字幕，播放器也显示本页的每一行，适用于标牌文字或影片中外语对白的翻译。</translation>
    </message>
    <message>
        <source>Brightness %</source>
        <translation>亮度 %</translation>
    </message>
    <message>
        <source>The lines&apos; colours at this percent of their brightness: 50 to 80 keeps full white from dazzling on HDR discs.</source>
        <translation>各行颜色按此百分比的亮度显示：50 到 80 可避免纯白字幕在 HDR 光盘上过于刺眼。</translation>
    </message>
</context>
<context>
    <name>tandeo::CSupView</name>
    <message>
        <source>Open Picture Line (Top/Left)</source>
        <translation>打开图片行(上/左)</translation>
    </message>
    <message>
        <source>Open Picture Line (Bottom/Right)</source>
        <translation>打开图片行(下/右)</translation>
    </message>
    <message>
        <source>Add Picture Line</source>
        <translation>添加图片行</translation>
    </message>
    <message>
        <source>Delete Line</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>Change Style</source>
        <translation>修改样式</translation>
    </message>
    <message>
        <source>Image file (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|All files(*.*)|*.*||</source>
        <translation>图片文件 (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|所有文件(*.*)|*.*||</translation>
    </message>
</context>
<context>
    <name>tandeo::CTandeoApp</name>
    <message>
        <source>Open Top/Left Source</source>
        <translation>打开上/左字幕</translation>
    </message>
    <message>
        <source>Open Bottom/Right Source</source>
        <translation>打开下/右字幕</translation>
    </message>
    <message>
        <source>Open Background Picture</source>
        <translation>打开背景图片</translation>
    </message>
    <message>
        <source>Building</source>
        <translation>正在生成</translation>
    </message>
    <message>
        <source>Stop the build and quit?</source>
        <translation>停止生成并退出吗?</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适应窗口</translation>
    </message>
    <message>
        <source>Image file (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|All files(*.*)|*.*||</source>
        <translation>图片文件 (*.bmp;*.jpg;*.png;*.gif)|*.bmp;*.jpg;*.png;*.gif|所有文件(*.*)|*.*||</translation>
    </message>
    <message>
        <source>Sup file(*.sup)|*.sup|Pes file(*.pes)|*.pes|BDN XML(*.xml)|*.xml||</source>
        <translation>Sup 文件(*.sup)|*.sup|Pes 文件(*.pes)|*.pes|BDN XML(*.xml)|*.xml||</translation>
    </message>
</context>
</TS>
