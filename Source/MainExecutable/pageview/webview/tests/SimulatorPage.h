// The movie-simulator page: an element "flashplugin" with the player's
// functions, each reporting its call through "ZRKObj" ("var target=value",
// "call Play"...), the page's mouse and key events reported the same
// way, a red left half and a blue right half. Unless the page sets
// quietSimulator first, it registers for messages and calls "ready" as soon
// as its bridge is up.
#pragma once

inline constexpr char kSimulatorPage[] = R"(<html><head><style>
body { margin: 0; overflow: hidden }
#left { position: absolute; left: 0; top: 0; width: 50%; height: 100%; background: #ff0000 }
#right { position: absolute; left: 50%; top: 0; width: 50%; height: 100%; background: #0000ff }
</style></head><body><div id="left"></div><div id="right"></div>
<object id="flashplugin" name="flashplugin" width="0" height="0"></object>
<script>
var movie = document.getElementById("flashplugin");
function send(command, args) { window.ZRKObj.fscommand(command, args); }
function whenBridged(f) { if (window.ZRKObj) f(); else setTimeout(function () { whenBridged(f); }, 5); }
movie.SetFlashVar = function (target, value) { send("var", target + "=" + value); };
["Play", "StopPlay", "Rewind", "Forward", "Back"].forEach(function (name) {
  movie[name] = function () { send("call", name); };
});
document.addEventListener("mousedown", function (e) { send("mousedown", e.clientX + "," + e.clientY); });
document.addEventListener("mouseup", function (e) { send("mouseup", e.clientX + "," + e.clientY); });
document.addEventListener("keydown", function (e) { send("keydown", e.key); });
if (!window.quietSimulator) whenBridged(function () {
  send("register", "<registration version=\"1\"><object>sim</object><type>MessageListener</type>"
    + "<variable>message</variable></registration>");
  window.ZRKObj.ready();
});
</script></body></html>)";

// The simulator that announces nothing by itself.
inline constexpr char kQuietSimulatorPrefix[] = "<script>window.quietSimulator = true;</script>";
