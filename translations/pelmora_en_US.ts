<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Message</name>
    <message>
        <source>Pelmora Desktop</source>
        <translation>Pelmora Desktop</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>No devices connected</source>
        <translation>No devices connected</translation>
    </message>
    <message>
        <source>Connection Tutorial</source>
        <translation>Connection Tutorial</translation>
    </message>
    <message>
        <source>WiFi Connect</source>
        <translation>WiFi Connect</translation>
    </message>
    <message>
        <source>Activating</source>
        <translation>Activating</translation>
    </message>
    <message>
        <source>It may take 30s</source>
        <translation>It may take up to 30 seconds</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Deactivating</source>
        <translation>Deactivating</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>No valid device selected</source>
        <translation>No valid device selected</translation>
    </message>
    <message>
        <source>Phone not ready</source>
        <translation>Phone not ready</translation>
    </message>
    <message>
        <source>Unlock the phone and allow USB debugging on it, then try again</source>
        <translation>Unlock the phone and allow USB debugging on it, then try again</translation>
    </message>
    <message>
        <source>Screen cast failed</source>
        <translation>Screen cast failed</translation>
    </message>
    <message>
        <source>scrcpy was not found at %1</source>
        <translation>scrcpy was not found at %1</translation>
    </message>
    <message>
        <source>scrcpy 3.0 or later is needed to cast; found %1</source>
        <translation>scrcpy 3.0 or later is needed to cast; found %1</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Deactivate</translation>
    </message>
    <message>
        <source>Screen Cast</source>
        <translation>Screen Cast</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Screen Cast Settings</source>
        <translation>Screen Cast Settings</translation>
    </message>
    <message>
        <source>Video Encoder</source>
        <translation>Video Encoder</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Select Video Encoder</source>
        <translation>Select Video Encoder</translation>
    </message>
    <message>
        <source>Audio Encoder</source>
        <translation>Audio Encoder</translation>
    </message>
    <message>
        <source>Select Audio Codec</source>
        <translation>Select Audio Codec</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Connect to WiFi</source>
        <translation>Connect to WiFi</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Connecting to </source>
        <translation>Connecting to </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Disconnect WiFi</source>
        <translation>Disconnect WiFi</translation>
    </message>
    <message>
        <source>Are you sure you want to disconnect WiFi for device</source>
        <translation>Are you sure you want to disconnect WiFi for device</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Pelmora App not found</source>
        <translation>Pelmora App not found</translation>
    </message>
    <message>
        <source>Please install the Pelmora App to your phone</source>
        <translation>Please install the Pelmora App to your phone</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>Please [Win] key on your keyboard release your mouse</source>
        <translation>Press the [Win] key on your keyboard to release your mouse</translation>
    </message>
    <message>
        <source>Step 1: Install Pelmora App to your phone</source>
        <translation>Step 1: Install Pelmora App to your phone</translation>
    </message>
    <message>
        <source>Google Play, search: [Pelmora]</source>
        <translation>Search for 'Pelmora' on Google Play</translation>
    </message>
    <message>
        <source>Or Apk: https://pelmora.example</source>
        <translation>Alternatively, download from https://pelmora.example</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Step 2: Follow the PC activation guide in Pelmora App on your phone</source>
        <translation>Step 2: Follow the PC activation guide in Pelmora App on your phone</translation>
    </message>
    <message>
        <source>Detail is coming soon</source>
        <translation>More details are coming soon</translation>
    </message>
    <message>
        <source>Step 3: Connect mobile phone and computer with data cable</source>
        <translation>Step 3: Connect mobile phone and computer with data cable</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Bitrate (M)</source>
        <translation>Bitrate (M)</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>Connect Mouse to Phone</source>
        <translation>Mouse on Phone</translation>
    </message>
    <message>
        <source>Connect Keyboard to Phone</source>
        <translation>Keyboard on Phone</translation>
    </message>
    <message>
        <source>Connect Gamepad to Phone</source>
        <translation>Gamepad on Phone</translation>
    </message>
    <message>
        <source>Keep Screen On</source>
        <translation>Keep Screen On</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Select Orientation</source>
        <translation>Select Orientation</translation>
    </message>
    <message>
        <source>Reset default</source>
        <translation>Restore to Default Settings</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Require Android 15 or Above</source>
        <translation>Require Android 15 or Above</translation>
    </message>
    <message>
        <source>Audio Source</source>
        <translation>Audio Source</translation>
    </message>
    <message>
        <source>Default (Require Android 11 or Above)</source>
        <translation>Default - Play sound on PC (Require Android 11 or Above)</translation>
    </message>
    <message>
        <source>Mic (Require Android 11 or Above)</source>
        <translation>Mic (Require Android 11 or Above)</translation>
    </message>
    <message>
        <source>Playback (Require Android 13 or Above)</source>
        <translation>Playback (Require Android 13 or Above)</translation>
    </message>
    <message>
        <source>Keep playing in device (Require Android 13 or Above)</source>
        <translation>Keep playing in device (Require Android 13 or Above)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close - Play sound on phone</translation>
    </message>
    <message>
        <source>Restart the application for changes to take effect</source>
        <translation>Restart the application for changes to take effect</translation>
    </message>
    <message>
        <source>Control Only (No Screen Cast)</source>
        <translation>Control Only (No Screen Cast)</translation>
    </message>
    <message>
        <source>Larger it, better video quality, higher latency</source>
        <translation>Larger it, better video quality, higher latency</translation>
    </message>
    <message>
        <source>Update check</source>
        <translation>Update check</translation>
    </message>
    <message>
        <source>Trouble shooting</source>
        <translation>Trouble shooting</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>To connect to an emulator, please use MUMU 12 or above. The default IP is 127.0.0.1, and the Port is 16384</source>
        <translation>To connect to an emulator, please use MUMU 12 or above. The default IP is 127.0.0.1, and the Port is 16384</translation>
    </message>
    <message>
        <source>Wireless latency notice</source>
        <translation>Wireless connections may introduce noticeable latency. For a smoother experience over Wi‑Fi, we recommend "Control Only (No Screen Cast)".</translation>
    </message>
    <message>
        <source>Method 1</source>
        <translation>Method 1</translation>
    </message>
    <message>
        <source>Method 2</source>
        <translation>Method 2</translation>
    </message>
    <message>
        <source>Method 1 description</source>
        <translation>On your phone, open Settings → Developer options → Wireless debugging. Enable it, then enter the IP and port shown on your phone here. The first time, pair this PC with the phone below: with a pairing code, or by QR code.</translation>
    </message>
    <message>
        <source>Method 2 description</source>
        <translation>First connect via USB until the device appears in the list, then tap the Wi‑Fi icon next to it.</translation>
    </message>
    <message>
        <source>Try wireless connection</source>
        <translation>Try wireless connection</translation>
    </message>
    <message>
        <source>R_ALT</source>
        <translation>Right ALT</translation>
    </message>
    <message>
        <source>Release mouse: </source>
        <translation>Release mouse: </translation>
    </message>
    <message>
        <source>Turn screen off/on (keep casting): </source>
        <translation>Turn screen off/on (keep casting): </translation>
    </message>
    <message>
        <source>Float window -&gt; Settings -&gt; Turn screen off/on</source>
        <translation>Float window -&gt; Settings -&gt; Turn screen off/on</translation>
    </message>
    <message>
        <source>Switch fullscreen mode: </source>
        <translation>Fullscreen: </translation>
    </message>
    <message>
        <source>Rotate display: </source>
        <translation>Rotate display: </translation>
    </message>
    <message>
        <source>Resize window to 1:1: </source>
        <translation>Resize to original size: </translation>
    </message>
    <message>
        <source>Resize window to remove black borders: </source>
        <translation>Remove window black borders: </translation>
    </message>
    <message>
        <source>Resize screen to remove black borders: </source>
        <translation>Remove fullscreen black borders: </translation>
    </message>
    <message>
        <source>Float window -&gt; Settings -&gt; Enable TV Mode</source>
        <translation>Float window -&gt; Settings -&gt; Enable TV Mode</translation>
    </message>
    <message>
        <source>Click on HOME: </source>
        <translation>Send HOME key: </translation>
    </message>
    <message>
        <source>Click on BACK: </source>
        <translation>Send BACK key: </translation>
    </message>
    <message>
        <source>Click on APP_SWITCH: </source>
        <translation>Send TASK key: </translation>
    </message>
    <message>
        <source>Click on VOLUME_UP: </source>
        <translation>Send VOL+ key: </translation>
    </message>
    <message>
        <source>Click on VOLUME_DOWN: </source>
        <translation>Send VOL- key: </translation>
    </message>
    <message>
        <source>Click on POWER: </source>
        <translation>Send POWER key: </translation>
    </message>
    <message>
        <source>Expand notification panel: </source>
        <translation>Show notification panel: </translation>
    </message>
    <message>
        <source>Open keyboard settings: </source>
        <translation>Open keyboard settings: </translation>
    </message>
    <message>
        <source>Drag &amp; drop APK file: </source>
        <translation>Drag &amp; drop APK file: </translation>
    </message>
    <message>
        <source>Install APK from computer</source>
        <translation>Install APK</translation>
    </message>
    <message>
        <source>Screen Cast (Dex Mode)</source>
        <translation>Screen Cast (Dex Mode)</translation>
    </message>
    <message>
        <source>Turn Off Screen in Dex Mode</source>
        <translation>Turn Off Screen in Dex Mode</translation>
    </message>
    <message>
        <source>Pair a phone</source>
        <translation>Pair a new phone (Android 11 or above)</translation>
    </message>
    <message>
        <source>Pairing code</source>
        <translation>Pairing code</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>QR code</translation>
    </message>
    <message>
        <source>Pairing address</source>
        <translation>IP address &amp; port</translation>
    </message>
    <message>
        <source>Wi-Fi pairing code</source>
        <translation>Wi‑Fi pairing code</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Pair</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>Paired</translation>
    </message>
    <message>
        <source>Paired notice</source>
        <translation>Paired with %1. Now enter the port shown under “IP address &amp; port” on the phone’s Wireless debugging screen and press Connect.</translation>
    </message>
    <message>
        <source>Paired with %1</source>
        <translation>Paired with %1</translation>
    </message>
    <message>
        <source>Pairing failed</source>
        <translation>Pairing failed</translation>
    </message>
    <message>
        <source>Pairing fields notice</source>
        <translation>Enter the IP address &amp; port and the Wi‑Fi pairing code that your phone shows under “Pair device with pairing code”.</translation>
    </message>
    <message>
        <source>This adb cannot pair</source>
        <translation>This adb cannot pair</translation>
    </message>
    <message>
        <source>Pairing unsupported notice</source>
        <translation>This adb is older than version 30 and has no pair command. Install Android SDK Platform-Tools 30 or later (developer.android.com/tools/releases/platform-tools) and use its adb.</translation>
    </message>
    <message>
        <source>QR pairing instruction</source>
        <translation>On your phone: Developer options → Wireless debugging → Pair device with QR code</translation>
    </message>
    <message>
        <source>Waiting for the phone to scan the code</source>
        <translation>Waiting for the phone to scan the code…</translation>
    </message>
    <message>
        <source>Pairing in progress</source>
        <translation>Pairing…</translation>
    </message>
    <message>
        <source>Connecting in progress</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>This code is no longer valid</source>
        <translation>This code is no longer valid</translation>
    </message>
    <message>
        <source>Show a new QR code</source>
        <translation>Show a new QR code</translation>
    </message>
    <message>
        <source>QR pairing timed out</source>
        <translation>QR pairing timed out</translation>
    </message>
    <message>
        <source>QR timeout notice</source>
        <translation>No phone scanned the code within two minutes. Show a new QR code, or pair with a code instead.</translation>
    </message>
    <message>
        <source>QR pairing unavailable</source>
        <translation>QR pairing unavailable</translation>
    </message>
    <message>
        <source>No mDNS notice</source>
        <translation>This adb cannot find phones on the network (mDNS). Pair with a code instead: on your phone choose “Pair device with pairing code”.</translation>
    </message>
    <message>
        <source>Pair with a code instead</source>
        <translation>Try again, or pair with a code instead.</translation>
    </message>
    <message>
        <source>Phones found on this network</source>
        <translation>Phones found on this network</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>Connection failed</translation>
    </message>
    <message>
        <source>Reconnected</source>
        <translation>Reconnected</translation>
    </message>
    <message>
        <source>%1 is back on Wi-Fi</source>
        <translation>%1 is back on Wi-Fi</translation>
    </message>
    <message>
        <source>Not reconnected</source>
        <translation>Not reconnected</translation>
    </message>
    <message>
        <source>%1 did not come back on Wi-Fi within 10 minutes</source>
        <translation>%1 did not come back on Wi-Fi within 10 minutes</translation>
    </message>
    <message>
        <source>Cast resumed</source>
        <translation>Cast resumed</translation>
    </message>
    <message>
        <source>%1 is casting again</source>
        <translation>%1 is casting again</translation>
    </message>
    <message>
        <source>Already casting</source>
        <translation>Already casting</translation>
    </message>
    <message>
        <source>%1 is already casting in this mode</source>
        <translation>%1 is already casting in this mode</translation>
    </message>
    <message>
        <source>Phone not answering</source>
        <translation>Phone not answering</translation>
    </message>
    <message>
        <source>%1 does not answer. Check its cable or Wi-Fi, then try again</source>
        <translation>%1 does not answer. Check its cable or Wi-Fi, then try again</translation>
    </message>
    <message>
        <source>Casting</source>
        <translation>Casting</translation>
    </message>
    <message>
        <source>Stop casting</source>
        <translation>Stop casting</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Reconnecting…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Forget</translation>
    </message>
    <message>
        <source>Reconnect Wi-Fi phones automatically</source>
        <translation>Reconnect Wi-Fi phones automatically</translation>
    </message>
    <message>
        <source>Resume casts after a reconnect</source>
        <translation>Resume casts after a reconnect</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>Record casts</source>
        <translation>Record casts</translation>
    </message>
    <message>
        <source>Recording folder</source>
        <translation>Recording folder</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Choose the recording folder</source>
        <translation>Choose the recording folder</translation>
    </message>
    <message>
        <source>Recording not possible</source>
        <translation>Recording not possible</translation>
    </message>
    <message>
        <source>Recordings cannot be saved in %1</source>
        <translation>Recordings cannot be saved in %1</translation>
    </message>
    <message>
        <source>Recording saved</source>
        <translation>Recording saved</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Recording not saved</source>
        <translation>Recording not saved</translation>
    </message>
    <message>
        <source>scrcpy wrote no video</source>
        <translation>scrcpy wrote no video</translation>
    </message>
    <message>
        <source>Screenshot saved</source>
        <translation>Screenshot saved</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Screenshot failed</source>
        <translation>Screenshot failed</translation>
    </message>
    <message>
        <source>The phone sent no picture</source>
        <translation>The phone sent no picture</translation>
    </message>
    <message>
        <source>The phone did not answer in time</source>
        <translation>The phone did not answer in time</translation>
    </message>
    <message>
        <source>Close pairing</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Dex display follows the window</source>
        <translation>Dex display follows the window</translation>
    </message>
    <message>
        <source>Some apps show a black window with it</source>
        <translation>Some apps show a black window with it</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; its version is not known yet</source>
        <translation>Needs scrcpy 4.0 or later; its version is not known yet</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; found %1</source>
        <translation>Needs scrcpy 4.0 or later; found %1</translation>
    </message>
    <message>
        <source>Phone reconnecting</source>
        <translation>Phone reconnecting</translation>
    </message>
    <message>
        <source>%1 is reconnecting. Try again when it is back</source>
        <translation>%1 is reconnecting. Try again when it is back</translation>
    </message>
    <message>
        <source>Needs scrcpy 4.0 or later; its version could not be read</source>
        <translation>Needs scrcpy 4.0 or later; its version could not be read</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 and %2 more</translation>
    </message>
    <message>
        <source>Installed: %1</source>
        <translation>Installed: %1</translation>
    </message>
    <message>
        <source>Copied to Download: %1</source>
        <translation>Copied to Download: %1</translation>
    </message>
    <message>
        <source>%1 not installed: %2</source>
        <translation>%1 not installed: %2</translation>
    </message>
    <message>
        <source>%1 not copied: %2</source>
        <translation>%1 not copied: %2</translation>
    </message>
    <message>
        <source>Not sent: %1</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>Sent to %1</source>
        <translation>Sent to %1</translation>
    </message>
    <message>
        <source>Sending to %1 stopped</source>
        <translation>Sending to %1 stopped</translation>
    </message>
    <message>
        <source>Partly sent to %1</source>
        <translation>Partly sent to %1</translation>
    </message>
    <message>
        <source>Nothing sent to %1</source>
        <translation>Nothing sent to %1</translation>
    </message>
    <message>
        <source>Send files…</source>
        <translation>Send files…</translation>
    </message>
    <message>
        <source>Send files to %1</source>
        <translation>Send files to %1</translation>
    </message>
    <message>
        <source>Stop sending</source>
        <translation>Stop sending</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Drop to send to this phone</source>
        <translation>Drop to send to this phone</translation>
    </message>
    <message>
        <source>Own cast settings for this phone</source>
        <translation>Own cast settings for this phone</translation>
    </message>
    <message>
        <source>Cast windows open where they were</source>
        <translation>Cast windows open where they were</translation>
    </message>
</context>
</TS>
