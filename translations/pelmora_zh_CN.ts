<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Message</name>
    <message>
        <source>Pelmora Desktop</source>
        <translation>Pelmora 电脑版</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>No devices connected</source>
        <translation>没有已连接的设备</translation>
    </message>
    <message>
        <source>Connection Tutorial</source>
        <translation>连接教程</translation>
    </message>
    <message>
        <source>WiFi Connect</source>
        <translation>WiFi 连接</translation>
    </message>
    <message>
        <source>Activating</source>
        <translation>正在激活</translation>
    </message>
    <message>
        <source>It may take 30s</source>
        <translation>可能需要最多30秒</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>激活</translation>
    </message>
    <message>
        <source>Deactivating</source>
        <translation>正在停用</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>请稍候</translation>
    </message>
    <message>
        <source>No valid device selected</source>
        <translation>未选择有效的设备</translation>
    </message>
    <message>
        <source>Phone not ready</source>
        <translation>手机尚未就绪</translation>
    </message>
    <message>
        <source>Unlock the phone and allow USB debugging on it, then try again</source>
        <translation>请解锁手机并允许 USB 调试，然后重试</translation>
    </message>
    <message>
        <source>Screen cast failed</source>
        <translation>投屏失败</translation>
    </message>
    <message>
        <source>scrcpy was not found at %1</source>
        <translation>未在 %1 找到 scrcpy</translation>
    </message>
    <message>
        <source>scrcpy 3.0 or later is needed to cast; found %1</source>
        <translation>投屏需要 scrcpy 3.0 或更高版本；当前为 %1</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Screen Cast</source>
        <translation>投屏到电脑</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Screen Cast Settings</source>
        <translation>投屏设置</translation>
    </message>
    <message>
        <source>Video Encoder</source>
        <translation>视频编码器</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Select Video Encoder</source>
        <translation>选择视频编码器</translation>
    </message>
    <message>
        <source>Audio Encoder</source>
        <translation>音频编码器</translation>
    </message>
    <message>
        <source>Select Audio Codec</source>
        <translation>选择音频编解码器</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Connect to WiFi</source>
        <translation>连接到 WiFi</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Connecting to </source>
        <translation>正在连接 </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Disconnect WiFi</source>
        <translation>断开 WiFi</translation>
    </message>
    <message>
        <source>Are you sure you want to disconnect WiFi for device</source>
        <translation>确定要断开以下设备的 WiFi 连接</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Pelmora App not found</source>
        <translation>未找到Pelmora应用</translation>
    </message>
    <message>
        <source>Please install the Pelmora App to your phone</source>
        <translation>请将Pelmora应用安装到您的手机</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <source>Please [Win] key on your keyboard release your mouse</source>
        <translation>按键盘上的 [Win] 键即可释放鼠标</translation>
    </message>
    <message>
        <source>Step 1: Install Pelmora App to your phone</source>
        <translation>第1步：将Pelmora应用安装到您的手机</translation>
    </message>
    <message>
        <source>Google Play, search: [Pelmora]</source>
        <translation>在 Google Play 上搜索「Pelmora」</translation>
    </message>
    <message>
        <source>Or Apk: https://pelmora.example</source>
        <translation>或者从 https://pelmora.example 下载</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Step 2: Follow the PC activation guide in Pelmora App on your phone</source>
        <translation>第2步：按照手机上Pelmora应用中的电脑激活指南进行操作</translation>
    </message>
    <message>
        <source>Detail is coming soon</source>
        <translation>更多详情即将推出</translation>
    </message>
    <message>
        <source>Step 3: Connect mobile phone and computer with data cable</source>
        <translation>第3步：用数据线连接手机和电脑</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Bitrate (M)</source>
        <translation>码率 (M)</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Connect Mouse to Phone</source>
        <translation>在手机上使用鼠标</translation>
    </message>
    <message>
        <source>Connect Keyboard to Phone</source>
        <translation>在手机上使用键盘</translation>
    </message>
    <message>
        <source>Connect Gamepad to Phone</source>
        <translation>在手机上使用手柄</translation>
    </message>
    <message>
        <source>Keep Screen On</source>
        <translation>保持屏幕常亮</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>屏幕方向</translation>
    </message>
    <message>
        <source>Select Orientation</source>
        <translation>选择屏幕方向</translation>
    </message>
    <message>
        <source>Reset default</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Require Android 15 or Above</source>
        <translation>需要 Android 15 或以上</translation>
    </message>
    <message>
        <source>Audio Source</source>
        <translation>音频来源</translation>
    </message>
    <message>
        <source>Default (Require Android 11 or Above)</source>
        <translation>默认 - 电脑播放声音（需要 Android 11 或以上）</translation>
    </message>
    <message>
        <source>Mic (Require Android 11 or Above)</source>
        <translation>麦克风 (需要 Android 11 或以上)</translation>
    </message>
    <message>
        <source>Playback (Require Android 13 or Above)</source>
        <translation>回放 (需要 Android 13 或以上)</translation>
    </message>
    <message>
        <source>Keep playing in device (Require Android 13 or Above)</source>
        <translation>同时在设备上播放 (需要 Android 13 或以上)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭 - 手机播放声音</translation>
    </message>
    <message>
        <source>Restart the application for changes to take effect</source>
        <translation>重启软件以使更改生效</translation>
    </message>
    <message>
        <source>Control Only (No Screen Cast)</source>
        <translation>仅控制（不投屏）</translation>
    </message>
    <message>
        <source>Larger it, better video quality, higher latency</source>
        <translation>数值越大，画质越好，延迟越高</translation>
    </message>
    <message>
        <source>Update check</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Trouble shooting</source>
        <translation>故障排除</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>To connect to an emulator, please use MUMU 12 or above. The default IP is 127.0.0.1, and the Port is 16384</source>
        <translation>如需连接模拟器，请使用 MUMU 12 或以上版本。默认 IP 为 127.0.0.1，端口为 16384</translation>
    </message>
    <message>
        <source>Wireless latency notice</source>
        <translation>无线连接可能存在明显延迟。若通过 Wi‑Fi 使用，为获得更流畅的操控体验，建议选择「仅控制（不投屏）」。</translation>
    </message>
    <message>
        <source>Method 1</source>
        <translation>方法 1</translation>
    </message>
    <message>
        <source>Method 2</source>
        <translation>方法 2</translation>
    </message>
    <message>
        <source>Method 1 description</source>
        <translation>在手机上打开「设置 → 开发者选项 → 无线调试」并启用，然后在此处输入手机上显示的 IP 和端口。首次连接前，请先在下方将此电脑与手机配对：使用配对码或二维码。</translation>
    </message>
    <message>
        <source>Method 2 description</source>
        <translation>请先通过 USB 连接，待设备出现在列表中后，再点击旁边的 Wi‑Fi 图标。</translation>
    </message>
    <message>
        <source>Try wireless connection</source>
        <translation>尝试无线连接</translation>
    </message>
    <message>
        <source>R_ALT</source>
        <translation>右Alt</translation>
    </message>
    <message>
        <source>Release mouse: </source>
        <translation>释放鼠标：</translation>
    </message>
    <message>
        <source>Turn screen off/on (keep casting): </source>
        <translation>关闭/开启屏幕（保持投屏）：</translation>
    </message>
    <message>
        <source>Float window -&gt; Settings -&gt; Turn screen off/on</source>
        <translation>悬浮窗 -&gt; 设置 -&gt; 关闭/开启屏幕</translation>
    </message>
    <message>
        <source>Switch fullscreen mode: </source>
        <translation>全屏：</translation>
    </message>
    <message>
        <source>Rotate display: </source>
        <translation>旋转屏幕：</translation>
    </message>
    <message>
        <source>Resize window to 1:1: </source>
        <translation>调整为原始尺寸：</translation>
    </message>
    <message>
        <source>Resize window to remove black borders: </source>
        <translation>去除窗口黑边：</translation>
    </message>
    <message>
        <source>Resize screen to remove black borders: </source>
        <translation>去除全屏黑边：</translation>
    </message>
    <message>
        <source>Float window -&gt; Settings -&gt; Enable TV Mode</source>
        <translation>悬浮窗 -&gt; 设置 -&gt; 启用电视模式</translation>
    </message>
    <message>
        <source>Click on HOME: </source>
        <translation>发送 HOME 键：</translation>
    </message>
    <message>
        <source>Click on BACK: </source>
        <translation>发送 BACK 键：</translation>
    </message>
    <message>
        <source>Click on APP_SWITCH: </source>
        <translation>发送多任务键：</translation>
    </message>
    <message>
        <source>Click on VOLUME_UP: </source>
        <translation>发送音量+键：</translation>
    </message>
    <message>
        <source>Click on VOLUME_DOWN: </source>
        <translation>发送音量-键：</translation>
    </message>
    <message>
        <source>Click on POWER: </source>
        <translation>发送电源键：</translation>
    </message>
    <message>
        <source>Expand notification panel: </source>
        <translation>显示通知栏：</translation>
    </message>
    <message>
        <source>Open keyboard settings: </source>
        <translation>打开键盘设置：</translation>
    </message>
    <message>
        <source>Drag &amp; drop APK file: </source>
        <translation>拖放 APK 文件：</translation>
    </message>
    <message>
        <source>Install APK from computer</source>
        <translation>安装 APK</translation>
    </message>
    <message>
        <source>Screen Cast (Dex Mode)</source>
        <translation>投屏到电脑 (桌面模式)</translation>
    </message>
    <message>
        <source>Turn Off Screen in Dex Mode</source>
        <translation>桌面模式时熄灭手机屏幕</translation>
    </message>
    <message>
        <source>Pair a phone</source>
        <translation>配对新手机（Android 11 及以上）</translation>
    </message>
    <message>
        <source>Pairing code</source>
        <translation>配对码</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>Pairing address</source>
        <translation>IP 地址和端口</translation>
    </message>
    <message>
        <source>Wi-Fi pairing code</source>
        <translation>WLAN 配对码</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>配对</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>已配对</translation>
    </message>
    <message>
        <source>Paired notice</source>
        <translation>已与 %1 配对。请在手机“无线调试”页面的“IP 地址和端口”下找到端口，填入后点击“连接”。</translation>
    </message>
    <message>
        <source>Paired with %1</source>
        <translation>已与 %1 配对</translation>
    </message>
    <message>
        <source>Pairing failed</source>
        <translation>配对失败</translation>
    </message>
    <message>
        <source>Pairing fields notice</source>
        <translation>请输入手机在“使用配对码配对设备”中显示的 IP 地址和端口以及 WLAN 配对码。</translation>
    </message>
    <message>
        <source>This adb cannot pair</source>
        <translation>此 adb 无法配对</translation>
    </message>
    <message>
        <source>Pairing unsupported notice</source>
        <translation>此 adb 的版本低于 30，没有 pair 命令。请安装 Android SDK Platform-Tools 30 或更高版本（developer.android.com/tools/releases/platform-tools）并使用其中的 adb。</translation>
    </message>
    <message>
        <source>QR pairing instruction</source>
        <translation>在手机上：开发者选项 → 无线调试 → 使用二维码配对设备</translation>
    </message>
    <message>
        <source>Waiting for the phone to scan the code</source>
        <translation>正在等待手机扫描二维码…</translation>
    </message>
    <message>
        <source>Pairing in progress</source>
        <translation>正在配对…</translation>
    </message>
    <message>
        <source>Connecting in progress</source>
        <translation>正在连接…</translation>
    </message>
    <message>
        <source>This code is no longer valid</source>
        <translation>此二维码已失效</translation>
    </message>
    <message>
        <source>Show a new QR code</source>
        <translation>显示新的二维码</translation>
    </message>
    <message>
        <source>QR pairing timed out</source>
        <translation>二维码配对超时</translation>
    </message>
    <message>
        <source>QR timeout notice</source>
        <translation>两分钟内没有手机扫描二维码。请显示新的二维码，或改用配对码配对。</translation>
    </message>
    <message>
        <source>QR pairing unavailable</source>
        <translation>无法使用二维码配对</translation>
    </message>
    <message>
        <source>No mDNS notice</source>
        <translation>此 adb 无法在网络中发现手机 (mDNS)。请改用配对码：在手机上选择“使用配对码配对设备”。</translation>
    </message>
    <message>
        <source>Pair with a code instead</source>
        <translation>请重试，或改用配对码配对。</translation>
    </message>
    <message>
        <source>Phones found on this network</source>
        <translation>在此网络中发现的手机</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>Reconnected</source>
        <translation>已重新连接</translation>
    </message>
    <message>
        <source>%1 is back on Wi-Fi</source>
        <translation>%1 已通过 Wi-Fi 重新连接</translation>
    </message>
    <message>
        <source>Not reconnected</source>
        <translation>未能重新连接</translation>
    </message>
    <message>
        <source>%1 did not come back on Wi-Fi within 10 minutes</source>
        <translation>%1 在 10 分钟内未能通过 Wi-Fi 重新连接</translation>
    </message>
    <message>
        <source>Cast resumed</source>
        <translation>投屏已恢复</translation>
    </message>
    <message>
        <source>%1 is casting again</source>
        <translation>%1 已恢复投屏</translation>
    </message>
    <message>
        <source>Already casting</source>
        <translation>正在投屏</translation>
    </message>
    <message>
        <source>%1 is already casting in this mode</source>
        <translation>%1 已在以此模式投屏</translation>
    </message>
    <message>
        <source>Phone not answering</source>
        <translation>手机无响应</translation>
    </message>
    <message>
        <source>%1 does not answer. Check its cable or Wi-Fi, then try again</source>
        <translation>%1 没有响应。请检查数据线或 Wi-Fi，然后重试</translation>
    </message>
    <message>
        <source>Casting</source>
        <translation>投屏中</translation>
    </message>
    <message>
        <source>Stop casting</source>
        <translation>停止投屏</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>正在重新连接…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>忘记</translation>
    </message>
    <message>
        <source>Reconnect Wi-Fi phones automatically</source>
        <translation>自动重新连接 Wi-Fi 手机</translation>
    </message>
    <message>
        <source>Resume casts after a reconnect</source>
        <translation>重新连接后恢复投屏</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Record casts</source>
        <translation>录制投屏</translation>
    </message>
    <message>
        <source>Recording folder</source>
        <translation>录像文件夹</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Choose the recording folder</source>
        <translation>选择录像文件夹</translation>
    </message>
    <message>
        <source>Recording not possible</source>
        <translation>无法录制</translation>
    </message>
    <message>
        <source>Recordings cannot be saved in %1</source>
        <translation>无法将录像保存到 %1</translation>
    </message>
    <message>
        <source>Recording saved</source>
        <translation>录像已保存</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>已保存到 %1</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Recording not saved</source>
        <translation>录像未保存</translation>
    </message>
    <message>
        <source>scrcpy wrote no video</source>
        <translation>scrcpy 没有写入视频</translation>
    </message>
    <message>
        <source>Screenshot saved</source>
        <translation>截图已保存</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Screenshot failed</source>
        <translation>截图失败</translation>
    </message>
    <message>
        <source>The phone sent no picture</source>
        <translation>手机没有发送图片</translation>
    </message>
    <message>
        <source>The phone did not answer in time</source>
        <translation>手机没有及时响应</translation>
    </message>
    <message>
        <source>Close pairing</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Dex display follows the window</source>
        <translation>桌面模式的显示跟随窗口大小</translation>
    </message>
    <message>
        <source>Some apps show a black window with it</source>
        <translation>开启后部分应用会显示黑屏</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; its version is not known yet</source>
        <translation>需要 scrcpy 4.0 或更高版本；尚不知道当前版本</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; found %1</source>
        <translation>需要 scrcpy 4.0 或更高版本；当前为 %1</translation>
    </message>
    <message>
        <source>Phone reconnecting</source>
        <translation>手机正在重新连接</translation>
    </message>
    <message>
        <source>%1 is reconnecting. Try again when it is back</source>
        <translation>%1 正在重新连接，请在它恢复连接后再试</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; its version could not be read</source>
        <translation>需要 scrcpy 4.0 或更高版本；无法读取当前版本</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 等 %2 个</translation>
    </message>
    <message>
        <source>Installed: %1</source>
        <translation>已安装：%1</translation>
    </message>
    <message>
        <source>Copied to Download: %1</source>
        <translation>已复制到 Download：%1</translation>
    </message>
    <message>
        <source>%1 not installed: %2</source>
        <translation>%1 未安装：%2</translation>
    </message>
    <message>
        <source>%1 not copied: %2</source>
        <translation>%1 未复制：%2</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>未发送：%1</translation>
    </message>
    <message>
        <source>Sent to %1</source>
        <translation>已发送到 %1</translation>
    </message>
    <message>
        <source>Sending to %1 stopped</source>
        <translation>已停止向 %1 发送</translation>
    </message>
    <message>
        <source>Partly sent to %1</source>
        <translation>部分文件已发送到 %1</translation>
    </message>
    <message>
        <source>Nothing sent to %1</source>
        <translation>未能向 %1 发送任何文件</translation>
    </message>
    <message>
        <source>Send files…</source>
        <translation>发送文件…</translation>
    </message>
    <message>
        <source>Send files to %1</source>
        <translation>发送文件到 %1</translation>
    </message>
    <message>
        <source>Stop sending</source>
        <translation>停止发送</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>第 %1 个，共 %2 个</translation>
    </message>
    <message>
        <source>Drop to send to this phone</source>
        <translation>松开即可发送到这台手机</translation>
    </message>
    <message>
        <source>Own cast settings for this phone</source>
        <translation>此手机使用自己的投屏设置</translation>
    </message>
    <message>
        <source>Cast windows open where they were</source>
        <translation>投屏窗口在上次的位置打开</translation>
    </message>
</context>
</TS>
