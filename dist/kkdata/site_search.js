// The search box of a site's pages. The index lies beside this script as
// script files (manifest.js, then s<N>.js shards) that register themselves
// by calling brevanoSiteSearch: a script element loads from file:// as from
// any static web server, where a fetch of a local file would be refused.
// A name's key is the name with ASCII letters lower-cased; shard i holds the
// keys from starts[i] to starts[i + 1] (hexadecimal UTF-8), so the names
// that start with what was typed lie in a few neighbouring shards.
(function () {
  "use strict";
  var box = document.getElementById("site-search");
  if (!box || window.brevanoSiteSearch) return;
  var here = document.currentScript ? document.currentScript.src : "";
  var folder = here.slice(0, here.lastIndexOf("/") + 1);
  var root = box.getAttribute("data-root") || "";
  var input = document.getElementById("site-search-q");
  var status = document.getElementById("site-search-status");
  var list = document.getElementById("site-search-results");
  var shown = 100, shardsAtOnce = 8;
  var manifest = null, shards = {}, waiting = {}, asked = 0;

  var link = document.createElement("link");
  link.rel = "stylesheet";
  link.href = folder + "search.css";
  document.head.appendChild(link);

  function load(file, done) {
    if (waiting[file]) { waiting[file].push(done); return; }
    waiting[file] = [done];
    var s = document.createElement("script");
    s.src = folder + file;
    s.onload = s.onerror = function (e) {
      var calls = waiting[file];
      delete waiting[file];
      s.remove();
      calls.forEach(function (f) { f(e.type === "load"); });
    };
    document.head.appendChild(s);
  }

  window.brevanoSiteSearch = {
    manifest: function (m) { manifest = m; },
    shard: function (i, rows) { shards[i] = rows; }
  };

  function fold(text) { return text.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); }); }
  function hex(text) {
    var bytes = new TextEncoder().encode(text), out = "";
    for (var i = 0; i < bytes.length; i++) out += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
    return out;
  }
  // The shards whose range meets the keys starting with key (hexadecimal).
  function shardsFor(key) {
    var starts = manifest.starts, lo = 1, hi = starts.length;
    while (lo < hi) { var mid = (lo + hi) >> 1; if (starts[mid] < key) lo = mid + 1; else hi = mid; }
    var out = [];
    for (var i = lo - 1; i >= 0 && i < starts.length && (starts[i] < key || starts[i].lastIndexOf(key, 0) === 0); i++)
      out.push(i);
    return out;
  }
  function nameOf(path) { return path.slice(path.lastIndexOf("/") + 1); }
  function sizeText(row) {
    if (row[2] === null) return "folder";
    return row[2].toLocaleString("en") + " bytes";
  }
  function dateText(t) {
    var d = new Date(t * 1000);
    return isNaN(d) ? "" : d.toISOString().slice(0, 16).replace("T", " ") + " UTC";
  }

  function show(found, more, looked) {
    list.textContent = "";
    found.forEach(function (row) {
      var item = document.createElement("li"), a = document.createElement("a"), meta = document.createElement("span");
      a.setAttribute("href", root + row[1]);
      a.textContent = row[0] + (row[2] === null ? "/" : "");
      meta.className = "site-search-meta";
      meta.textContent = sizeText(row) + ", " + dateText(row[3]);
      item.appendChild(a);
      item.appendChild(document.createTextNode(" "));
      item.appendChild(meta);
      list.appendChild(item);
    });
    status.textContent = found.length === 0 ? "No name starts with that." :
      (more ? "The first " + found.length + " names found; type more of the name to narrow them."
            : found.length + (found.length === 1 ? " name found." : " names found."));
    box.setAttribute("data-state", "done");
    box.setAttribute("data-looked", looked);
  }

  function search(text) {
    var ask = ++asked;
    if (!text) { list.textContent = ""; status.textContent = ""; box.setAttribute("data-state", "done"); return; }
    box.setAttribute("data-state", "busy");
    var wanted = fold(text), key = hex(wanted), todo = shardsFor(key), found = [], looked = 0;
    function next() {
      if (ask !== asked) return;
      if (!todo.length || found.length > shown || looked >= shardsAtOnce) {
        show(found.slice(0, shown), found.length > shown || todo.length > 0, looked);
        return;
      }
      var i = todo.shift();
      if (shards[i]) return scan(i);
      status.textContent = "Searching\u2026";
      load("s" + i + ".js", function (ok) {
        if (!ok) { status.textContent = "A part of the index could not be read."; box.setAttribute("data-state", "failed"); return; }
        scan(i);
      });
    }
    function scan(i) {
      var rows = shards[i] || [];
      for (var r = 0; r < rows.length; r++)
        if (fold(nameOf(rows[r][0])).lastIndexOf(wanted, 0) === 0) found.push(rows[r]);
      looked++;
      next();
    }
    next();
  }

  var pause = null;
  input.addEventListener("input", function () {
    clearTimeout(pause);
    pause = setTimeout(function () {
      var text = input.value;
      if (manifest) return search(text);
      load("manifest.js", function (ok) {
        if (!ok || !manifest) { status.textContent = "The index of the site could not be read."; box.setAttribute("data-state", "failed"); return; }
        search(input.value);
      });
    }, 120);
  });
  box.hidden = false;
})();
