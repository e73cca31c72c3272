<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>Message</name>
    <message>
        <source>Pelmora Desktop</source>
        <translation>Pelmora 桌面版</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>No devices connected</source>
        <translation>沒有已連線的裝置</translation>
    </message>
    <message>
        <source>Connection Tutorial</source>
        <translation>連線教學</translation>
    </message>
    <message>
        <source>WiFi Connect</source>
        <translation>WiFi 連線</translation>
    </message>
    <message>
        <source>Activating</source>
        <translation>正在啟用</translation>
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
        <translation>啟用</translation>
    </message>
    <message>
        <source>Deactivating</source>
        <translation>正在停用</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>請稍候</translation>
    </message>
    <message>
        <source>No valid device selected</source>
        <translation>未選擇有效的裝置</translation>
    </message>
    <message>
        <source>Phone not ready</source>
        <translation>手機尚未就緒</translation>
    </message>
    <message>
        <source>Unlock the phone and allow USB debugging on it, then try again</source>
        <translation>請解鎖手機並允許 USB 偵錯，然後再試一次</translation>
    </message>
    <message>
        <source>Screen cast failed</source>
        <translation>投屏失敗</translation>
    </message>
    <message>
        <source>scrcpy was not found at %1</source>
        <translation>未在 %1 找到 scrcpy</translation>
    </message>
    <message>
        <source>scrcpy 3.0 or later is needed to cast; found %1</source>
        <translation>投屏需要 scrcpy 3.0 或更新版本；目前為 %1</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Screen Cast</source>
        <translation>投屏到電腦</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Screen Cast Settings</source>
        <translation>投屏設定</translation>
    </message>
    <message>
        <source>Video Encoder</source>
        <translation>影片編碼器</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Select Video Encoder</source>
        <translation>選擇影片編碼器</translation>
    </message>
    <message>
        <source>Audio Encoder</source>
        <translation>音訊編碼器</translation>
    </message>
    <message>
        <source>Select Audio Codec</source>
        <translation>選擇音訊編解碼器</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Connect to WiFi</source>
        <translation>連線到 WiFi</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 位址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>連線</translation>
    </message>
    <message>
        <source>Connecting to </source>
        <translation>正在連線 </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Disconnect WiFi</source>
        <translation>中斷 WiFi 連線</translation>
    </message>
    <message>
        <source>Are you sure you want to disconnect WiFi for device</source>
        <translation>確定要中斷以下裝置的 WiFi 連線</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>中斷連線</translation>
    </message>
    <message>
        <source>Pelmora App not found</source>
        <translation>找不到Pelmora應用</translation>
    </message>
    <message>
        <source>Please install the Pelmora App to your phone</source>
        <translation>請將Pelmora應用安裝到您的手機</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>滑鼠</translation>
    </message>
    <message>
        <source>Please [Win] key on your keyboard release your mouse</source>
        <translation>按下鍵盤上的 [Win] 鍵即可釋放滑鼠</translation>
    </message>
    <message>
        <source>Step 1: Install Pelmora App to your phone</source>
        <translation>步驟1：將Pelmora應用安裝到您的手機</translation>
    </message>
    <message>
        <source>Google Play, search: [Pelmora]</source>
        <translation>在 Google Play 上搜尋「Pelmora」</translation>
    </message>
    <message>
        <source>Or Apk: https://pelmora.example</source>
        <translation>或者從 https://pelmora.example 下載</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>略過</translation>
    </message>
    <message>
        <source>Step 2: Follow the PC activation guide in Pelmora App on your phone</source>
        <translation>步驟2：依照手機上Pelmora應用中的電腦啟用指南進行操作</translation>
    </message>
    <message>
        <source>Detail is coming soon</source>
        <translation>更多詳情即將推出</translation>
    </message>
    <message>
        <source>Step 3: Connect mobile phone and computer with data cable</source>
        <translation>步驟3：使用傳輸線連接手機與電腦</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解析度</translation>
    </message>
    <message>
        <source>Bitrate (M)</source>
        <translation>位元率 (M)</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>Connect Mouse to Phone</source>
        <translation>在手機上使用滑鼠</translation>
    </message>
    <message>
        <source>Connect Keyboard to Phone</source>
        <translation>在手機上使用鍵盤</translation>
    </message>
    <message>
        <source>Connect Gamepad to Phone</source>
        <translation>在手機上使用遊戲手把</translation>
    </message>
    <message>
        <source>Keep Screen On</source>
        <translation>保持螢幕常亮</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>螢幕方向</translation>
    </message>
    <message>
        <source>Select Orientation</source>
        <translation>選擇螢幕方向</translation>
    </message>
    <message>
        <source>Reset default</source>
        <translation>還原為預設設定</translation>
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
        <translation>音訊來源</translation>
    </message>
    <message>
        <source>Default (Require Android 11 or Above)</source>
        <translation>預設 - 電腦播放聲音（需要 Android 11 或以上）</translation>
    </message>
    <message>
        <source>Mic (Require Android 11 or Above)</source>
        <translation>麥克風 (需要 Android 11 或以上)</translation>
    </message>
    <message>
        <source>Playback (Require Android 13 or Above)</source>
        <translation>回放 (需要 Android 13 或以上)</translation>
    </message>
    <message>
        <source>Keep playing in device (Require Android 13 or Above)</source>
        <translation>同時在裝置上播放 (需要 Android 13 或以上)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉 - 手機播放聲音</translation>
    </message>
    <message>
        <source>Restart the application for changes to take effect</source>
        <translation>重新啟動軟體以使更改生效</translation>
    </message>
    <message>
        <source>Control Only (No Screen Cast)</source>
        <translation>僅控制（不投屏）</translation>
    </message>
    <message>
        <source>Larger it, better video quality, higher latency</source>
        <translation>數值越大，畫質越好，延遲越高</translation>
    </message>
    <message>
        <source>Update check</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>Trouble shooting</source>
        <translation>疑難排解</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>To connect to an emulator, please use MUMU 12 or above. The default IP is 127.0.0.1, and the Port is 16384</source>
        <translation>如需連線模擬器，請使用 MUMU 12 或以上版本。預設 IP 為 127.0.0.1，連接埠為 16384</translation>
    </message>
    <message>
        <source>Wireless latency notice</source>
        <translation>無線連線可能出現明顯延遲。若透過 Wi‑Fi 使用，為獲得更流暢的操控體驗，建議選擇「僅控制（不投屏）」。</translation>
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
        <translation>在手機上開啟「設定 → 開發人員選項 → 無線偵錯」並啟用，然後在此輸入手機上顯示的 IP 和連接埠。首次連線前，請先在下方將此電腦與手機配對：使用配對碼或 QR 圖碼。</translation>
    </message>
    <message>
        <source>Method 2 description</source>
        <translation>請先透過 USB 連線，待裝置出現在清單中後，再點選旁邊的 Wi‑Fi 圖示。</translation>
    </message>
    <message>
        <source>Try wireless connection</source>
        <translation>嘗試無線連線</translation>
    </message>
    <message>
        <source>R_ALT</source>
        <translation>右Alt</translation>
    </message>
    <message>
        <source>Release mouse: </source>
        <translation>釋放滑鼠：</translation>
    </message>
    <message>
        <source>Turn screen off/on (keep casting): </source>
        <translation>關閉/開啟螢幕（保持投屏）：</translation>
    </message>
    <message>
        <source>Float window -&gt; Settings -&gt; Turn screen off/on</source>
        <translation>懸浮視窗 -&gt; 設定 -&gt; 關閉/開啟螢幕</translation>
    </message>
    <message>
        <source>Switch fullscreen mode: </source>
        <translation>全螢幕：</translation>
    </message>
    <message>
        <source>Rotate display: </source>
        <translation>旋轉螢幕：</translation>
    </message>
    <message>
        <source>Resize window to 1:1: </source>
        <translation>調整為原始尺寸：</translation>
    </message>
    <message>
        <source>Resize window to remove black borders: </source>
        <translation>移除視窗黑邊：</translation>
    </message>
    <message>
        <source>Resize screen to remove black borders: </source>
        <translation>移除全螢幕黑邊：</translation>
    </message>
    <message>
        <source>Float window -&gt; Settings -&gt; Enable TV Mode</source>
        <translation>懸浮視窗 -&gt; 設定 -&gt; 啟用電視模式</translation>
    </message>
    <message>
        <source>Click on HOME: </source>
        <translation>傳送 HOME 鍵：</translation>
    </message>
    <message>
        <source>Click on BACK: </source>
        <translation>傳送 BACK 鍵：</translation>
    </message>
    <message>
        <source>Click on APP_SWITCH: </source>
        <translation>傳送多工鍵：</translation>
    </message>
    <message>
        <source>Click on VOLUME_UP: </source>
        <translation>傳送音量+鍵：</translation>
    </message>
    <message>
        <source>Click on VOLUME_DOWN: </source>
        <translation>傳送音量-鍵：</translation>
    </message>
    <message>
        <source>Click on POWER: </source>
        <translation>傳送電源鍵：</translation>
    </message>
    <message>
        <source>Expand notification panel: </source>
        <translation>顯示通知面板：</translation>
    </message>
    <message>
        <source>Open keyboard settings: </source>
        <translation>開啟鍵盤設定：</translation>
    </message>
    <message>
        <source>Drag &amp; drop APK file: </source>
        <translation>拖放 APK 檔案：</translation>
    </message>
    <message>
        <source>Install APK from computer</source>
        <translation>安裝 APK</translation>
    </message>
    <message>
        <source>Screen Cast (Dex Mode)</source>
        <translation>投屏到電腦 (Dex模式)</translation>
    </message>
    <message>
        <source>Turn Off Screen in Dex Mode</source>
        <translation>Dex 模式時熄滅手機螢幕</translation>
    </message>
    <message>
        <source>Pair a phone</source>
        <translation>配對新手機（Android 11 以上）</translation>
    </message>
    <message>
        <source>Pairing code</source>
        <translation>配對碼</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>QR 圖碼</translation>
    </message>
    <message>
        <source>Pairing address</source>
        <translation>IP 位址和連接埠</translation>
    </message>
    <message>
        <source>Wi-Fi pairing code</source>
        <translation>Wi‑Fi 配對碼</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>配對</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>已配對</translation>
    </message>
    <message>
        <source>Paired notice</source>
        <translation>已與 %1 配對。請在手機「無線偵錯」頁面的「IP 位址和連接埠」下找到連接埠，填入後點選「連線」。</translation>
    </message>
    <message>
        <source>Paired with %1</source>
        <translation>已與 %1 配對</translation>
    </message>
    <message>
        <source>Pairing failed</source>
        <translation>配對失敗</translation>
    </message>
    <message>
        <source>Pairing fields notice</source>
        <translation>請輸入手機在「使用配對碼配對裝置」中顯示的 IP 位址和連接埠以及 Wi‑Fi 配對碼。</translation>
    </message>
    <message>
        <source>This adb cannot pair</source>
        <translation>此 adb 無法配對</translation>
    </message>
    <message>
        <source>Pairing unsupported notice</source>
        <translation>此 adb 的版本低於 30，沒有 pair 指令。請安裝 Android SDK Platform-Tools 30 或更新版本（developer.android.com/tools/releases/platform-tools）並使用其中的 adb。</translation>
    </message>
    <message>
        <source>QR pairing instruction</source>
        <translation>在手機上：開發人員選項 → 無線偵錯 → 使用 QR 圖碼配對裝置</translation>
    </message>
    <message>
        <source>Waiting for the phone to scan the code</source>
        <translation>正在等待手機掃描 QR 圖碼…</translation>
    </message>
    <message>
        <source>Pairing in progress</source>
        <translation>正在配對…</translation>
    </message>
    <message>
        <source>Connecting in progress</source>
        <translation>正在連線…</translation>
    </message>
    <message>
        <source>This code is no longer valid</source>
        <translation>此 QR 圖碼已失效</translation>
    </message>
    <message>
        <source>Show a new QR code</source>
        <translation>顯示新的 QR 圖碼</translation>
    </message>
    <message>
        <source>QR pairing timed out</source>
        <translation>QR 圖碼配對逾時</translation>
    </message>
    <message>
        <source>QR timeout notice</source>
        <translation>兩分鐘內沒有手機掃描 QR 圖碼。請顯示新的 QR 圖碼，或改用配對碼配對。</translation>
    </message>
    <message>
        <source>QR pairing unavailable</source>
        <translation>無法使用 QR 圖碼配對</translation>
    </message>
    <message>
        <source>No mDNS notice</source>
        <translation>此 adb 無法在網路中找到手機 (mDNS)。請改用配對碼：在手機上選擇「使用配對碼配對裝置」。</translation>
    </message>
    <message>
        <source>Pair with a code instead</source>
        <translation>請重試，或改用配對碼配對。</translation>
    </message>
    <message>
        <source>Phones found on this network</source>
        <translation>在此網路中找到的手機</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>連線失敗</translation>
    </message>
    <message>
        <source>Reconnected</source>
        <translation>已重新連線</translation>
    </message>
    <message>
        <source>%1 is back on Wi-Fi</source>
        <translation>%1 已透過 Wi-Fi 重新連線</translation>
    </message>
    <message>
        <source>Not reconnected</source>
        <translation>未能重新連線</translation>
    </message>
    <message>
        <source>%1 did not come back on Wi-Fi within 10 minutes</source>
        <translation>%1 在 10 分鐘內未能透過 Wi-Fi 重新連線</translation>
    </message>
    <message>
        <source>Cast resumed</source>
        <translation>投屏已恢復</translation>
    </message>
    <message>
        <source>%1 is casting again</source>
        <translation>%1 已恢復投屏</translation>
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
        <translation>手機沒有回應</translation>
    </message>
    <message>
        <source>%1 does not answer. Check its cable or Wi-Fi, then try again</source>
        <translation>%1 沒有回應。請檢查傳輸線或 Wi-Fi，然後再試一次</translation>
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
        <translation>正在重新連線…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>忘記</translation>
    </message>
    <message>
        <source>Reconnect Wi-Fi phones automatically</source>
        <translation>自動重新連線 Wi-Fi 手機</translation>
    </message>
    <message>
        <source>Resume casts after a reconnect</source>
        <translation>重新連線後恢復投屏</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截圖</translation>
    </message>
    <message>
        <source>Record casts</source>
        <translation>錄製投屏</translation>
    </message>
    <message>
        <source>Recording folder</source>
        <translation>錄影資料夾</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>選擇…</translation>
    </message>
    <message>
        <source>Choose the recording folder</source>
        <translation>選擇錄影資料夾</translation>
    </message>
    <message>
        <source>Recording not possible</source>
        <translation>無法錄製</translation>
    </message>
    <message>
        <source>Recordings cannot be saved in %1</source>
        <translation>無法將錄影儲存到 %1</translation>
    </message>
    <message>
        <source>Recording saved</source>
        <translation>錄影已儲存</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>已儲存到 %1</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>Recording not saved</source>
        <translation>錄影未儲存</translation>
    </message>
    <message>
        <source>scrcpy wrote no video</source>
        <translation>scrcpy 沒有寫入影片</translation>
    </message>
    <message>
        <source>Screenshot saved</source>
        <translation>截圖已儲存</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Screenshot failed</source>
        <translation>截圖失敗</translation>
    </message>
    <message>
        <source>The phone sent no picture</source>
        <translation>手機沒有傳送圖片</translation>
    </message>
    <message>
        <source>The phone did not answer in time</source>
        <translation>手機沒有及時回應</translation>
    </message>
    <message>
        <source>Close pairing</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Dex display follows the window</source>
        <translation>Dex 模式的顯示跟隨視窗大小</translation>
    </message>
    <message>
        <source>Some apps show a black window with it</source>
        <translation>開啟後部分應用程式會顯示黑畫面</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; its version is not known yet</source>
        <translation>需要 scrcpy 4.0 或更新版本；尚不知道目前版本</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; found %1</source>
        <translation>需要 scrcpy 4.0 或更新版本；目前為 %1</translation>
    </message>
    <message>
        <source>Phone reconnecting</source>
        <translation>手機正在重新連線</translation>
    </message>
    <message>
        <source>%1 is reconnecting. Try again when it is back</source>
        <translation>%1 正在重新連線，請在它恢復連線後再試</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; its version could not be read</source>
        <translation>需要 scrcpy 4.0 或更新版本；無法讀取目前版本</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 等 %2 個</translation>
    </message>
    <message>
        <source>Installed: %1</source>
        <translation>已安裝：%1</translation>
    </message>
    <message>
        <source>Copied to Download: %1</source>
        <translation>已複製到 Download：%1</translation>
    </message>
    <message>
        <source>%1 not installed: %2</source>
        <translation>%1 未安裝：%2</translation>
    </message>
    <message>
        <source>%1 not copied: %2</source>
        <translation>%1 未複製：%2</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>未傳送：%1</translation>
    </message>
    <message>
        <source>Sent to %1</source>
        <translation>已傳送到 %1</translation>
    </message>
    <message>
        <source>Sending to %1 stopped</source>
        <translation>已停止向 %1 傳送</translation>
    </message>
    <message>
        <source>Partly sent to %1</source>
        <translation>部分檔案已傳送到 %1</translation>
    </message>
    <message>
        <source>Nothing sent to %1</source>
        <translation>未能向 %1 傳送任何檔案</translation>
    </message>
    <message>
        <source>Send files…</source>
        <translation>傳送檔案…</translation>
    </message>
    <message>
        <source>Send files to %1</source>
        <translation>傳送檔案到 %1</translation>
    </message>
    <message>
        <source>Stop sending</source>
        <translation>停止傳送</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>第 %1 個，共 %2 個</translation>
    </message>
    <message>
        <source>Drop to send to this phone</source>
        <translation>放開即可傳送到這支手機</translation>
    </message>
    <message>
        <source>Own cast settings for this phone</source>
        <translation>此手機使用自己的投屏設定</translation>
    </message>
    <message>
        <source>Cast windows open where they were</source>
        <translation>投屏視窗在上次的位置開啟</translation>
    </message>
</context>
</TS>
