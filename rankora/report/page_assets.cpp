/*
 * Holds the page's style sheet and script as two raw string literals, returned as pointers to
 * static text that the caller must not free. Both depend on the page's markup: the ids ranking and
 * chart are used by both, while filter, shown and chart-data are looked up by the script. Column
 * positions matter too: cells 2, 3 and 4 in the script, counted from 0, are symbol, description
 * and category, the same columns the style sheet aligns left as children 3, 4 and 5. A changed id,
 * class or column order has to be followed in both texts.
 */
#include "rankora/report/page_assets.h"

// Ranking rows are grids, which overrides the browser's own rule for hidden elements, so the
// tr[hidden] rule is what makes filtered rows disappear. The sheet sets no column template for
// these grids. The charting class, set by drawChart and removed by closeChart, adds 54vh of bottom
// padding so that the last rows can scroll clear of the fixed chart panel, whose drawing is
// limited to 44vh. The line classes set color as well as stroke because the legend samples draw
// their border in currentColor. Backslashes such as \25B2 reach the page unchanged, as the literal
// is raw.
const char* pageStyle() {
    return R"css(:root { color-scheme: dark; --bg: #101214; --fg: #d8d8d8; --rise: #55ff55;
  --fall: #ff55ff; --dim: #8d939a; --line: #2a2e33; --panel: #16191d; }
body { margin: 0; padding: 12px 16px 24px; background: var(--bg); color: var(--fg);
  font: 14px/1.35 system-ui, sans-serif; }
body.charting { padding-bottom: 54vh; }
h1 { font-size: 20px; margin: 0 0 6px; }
header dl { display: grid; grid-template-columns: max-content 1fr; gap: 2px 12px; margin: 0 0 10px; }
dt { color: var(--dim); }
dd { margin: 0; font-family: ui-monospace, Menlo, Consolas, monospace; }
.tools { margin: 0 0 8px; }
.hint { color: var(--dim); margin-left: 12px; }
input[type=search] { background: #1b1e22; color: var(--fg); border: 1px solid #3a3f45;
  padding: 4px 6px; width: 20em; }
table { border-collapse: collapse; white-space: nowrap;
  font: 13px/1.3 ui-monospace, Menlo, Consolas, monospace; }
#ranking, #ranking thead, #ranking tbody { display: block; }
#ranking tr { display: grid; width: max-content; }
#ranking tr[hidden] { display: none; }
/* Rows out of sight are not laid out until they scroll into view. */
#ranking tbody tr { content-visibility: auto; contain-intrinsic-size: auto 24px; }
thead { position: sticky; top: 0; z-index: 1; background: #181b1f; }
th, td { padding: 3px 7px; border-bottom: 1px solid var(--line); text-align: right; }
td:nth-child(3), td:nth-child(4), td:nth-child(5),
thead tr:last-child th:nth-child(3), thead tr:last-child th:nth-child(4),
thead tr:last-child th:nth-child(5) { text-align: left; }
th { cursor: pointer; user-select: none; font-weight: 600; }
tr.groups th { cursor: default; color: var(--dim); font-weight: normal; text-align: center;
  border-bottom: 1px solid #3a3f45; }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
tbody tr:hover { background: #1a1d21; }
.r { color: var(--rise); }
.f { color: var(--fall); }
.n { color: var(--fg); }
td button { font: inherit; color: #7fb8ff; background: none; border: 0; padding: 0;
  cursor: pointer; text-decoration: underline; }
#chart { position: fixed; left: 0; right: 0; bottom: 0; background: var(--panel);
  border-top: 1px solid #3a3f45; padding: 6px 16px 8px; box-shadow: 0 -4px 16px #000a; }
#chart .bar { display: flex; align-items: baseline; gap: 16px; }
#chart h2 { font-size: 16px; margin: 0; }
#chart .bar button { margin-left: auto; background: #23272c; color: var(--fg);
  border: 1px solid #3a3f45; padding: 2px 10px; cursor: pointer; }
#chart svg { display: block; width: 100%; height: auto; max-height: 44vh; }
#chart .legend { margin: 2px 0 0; color: var(--dim); font-size: 12px; }
#chart .legend span { margin-right: 14px; }
#chart .legend span::before { content: ""; display: inline-block; width: 18px; height: 0;
  border-top: 2px solid currentColor; vertical-align: middle; margin-right: 5px; }
svg text { fill: var(--dim); font: 11px system-ui, sans-serif; }
svg .grid { stroke: var(--line); }
svg polyline { fill: none; }
.close { stroke: var(--fg); color: var(--fg); stroke-width: 1.6; }
.avg { stroke: #ffd75f; color: #ffd75f; stroke-width: 1.3; }
.long { stroke: var(--rise); color: var(--rise); stroke-width: 1.3; stroke-dasharray: 5 3; }
.short { stroke: var(--fall); color: var(--fall); stroke-width: 1.3; stroke-dasharray: 5 3; }
.chan { stroke: #5fafff; color: #5fafff; stroke-width: 1; stroke-opacity: 0.75; }
)css";
}

// Runs as soon as it is loaded, so it must come after the elements it looks up; without chart data
// or panel it stops after sorting and filter are set up. Sorting moves the page's rows but leaves
// the rows array in rank order, so searched[i] still matches rows[i]. In a chart entry the series
// follow one another, two base-64 digits per value: "V_" is 31*64+63 = 2047, which between 10 and
// 20 gives 10+10*2047/4094 = 15, while "__" is 4095, a gap that breaks the line. Equal limits are
// widened by 1 to avoid dividing by zero.
const char* pageScript() {
    return R"js((function () {
  'use strict';
  var table = document.getElementById('ranking');
  var body = table.tBodies[0];
  var heads = table.tHead.rows[table.tHead.rows.length - 1].cells;
  var rows = Array.prototype.slice.call(body.rows);
  var rankOf = new Map();
  rows.forEach(function (row, i) { rankOf.set(row, i); });

  // Sorting: numbers as numbers (the digits of the text, marks and brackets left aside),
  // texts ignoring case; empty and non-number cells last; ties keep the rank order.
  var sorted = -1;
  var descending = false;
  function numberOf(text) {
    var value = parseFloat(text.replace(/[^0-9.eE+-]/g, ''));
    return isNaN(value) ? null : value;
  }
  function sortBy(c) {
    descending = sorted === c ? !descending : false;
    sorted = c;
    var numeric = heads[c].classList.contains('num');
    var items = rows.map(function (row) {
      var text = row.cells[c].textContent.trim();
      var key = numeric ? numberOf(text) : (text === '' ? null : text.toLowerCase());
      return { row: row, key: key, rank: rankOf.get(row) };
    });
    items.sort(function (a, b) {
      if (a.key === null || b.key === null) {
        if (a.key !== b.key) return a.key === null ? 1 : -1;
        return a.rank - b.rank;
      }
      var d = numeric ? a.key - b.key : (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);
      if (descending) d = -d;
      return d || a.rank - b.rank;
    });
    var fragment = document.createDocumentFragment();
    items.forEach(function (item) { fragment.appendChild(item.row); });
    body.appendChild(fragment);
    for (var i = 0; i < heads.length; i++) heads[i].removeAttribute('aria-sort');
    heads[c].setAttribute('aria-sort', descending ? 'descending' : 'ascending');
  }
  Array.prototype.forEach.call(heads, function (head, c) {
    head.tabIndex = 0;
    head.addEventListener('click', function () { sortBy(c); });
    head.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); sortBy(c); }
    });
  });

  // The filter: symbol, description or category holding the text, ignoring case.
  var filter = document.getElementById('filter');
  var shown = document.getElementById('shown');
  var searched = rows.map(function (row) {
    return [2, 3, 4].map(function (c) { return row.cells[c].textContent; }).join('\n').toLowerCase();
  });
  filter.addEventListener('input', function () {
    var wanted = filter.value.trim().toLowerCase();
    var count = 0;
    rows.forEach(function (row, i) {
      var hit = wanted === '' || searched[i].indexOf(wanted) >= 0;
      row.hidden = !hit;
      if (hit) count++;
    });
    shown.textContent = (count === rows.length ? '' : count + ' of ') + rows.length + ' symbols';
  });

  var data = document.getElementById('chart-data');
  var panel = document.getElementById('chart');
  if (!data || !panel) return;
  var charts = JSON.parse(data.textContent);

  // A chart entry: dates (YYYY-MM for each new month, then DD per bar), the lowest and
  // highest value, two characters per value for the close, stop, average, channel high and
  // channel low (4095 for none), and the stop's side per bar.
  var DIGITS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_';
  var digitOf = {};
  for (var k = 0; k < DIGITS.length; k++) digitOf[DIGITS[k]] = k;
  function decode(entry) {
    var dates = [];
    var month = '';
    (entry[0].match(/\d{4}-\d\d|\d\d/g) || []).forEach(function (token) {
      if (token.length === 7) month = token; else dates.push(month + '-' + token);
    });
    var n = dates.length;
    var low = parseFloat(entry[1]);
    var high = parseFloat(entry[2]);
    var levels = entry[3];
    function series(s) {
      var values = [];
      for (var i = 0; i < n; i++) {
        var p = 2 * (s * n + i);
        var level = digitOf[levels[p]] * 64 + digitOf[levels[p + 1]];
        values.push(level === 4095 ? null : low + (high - low) * level / 4094);
      }
      return values;
    }
    var stop = series(1);
    var sides = entry[4];
    return {
      dates: dates, low: low, high: high, close: series(0), average: series(2),
      channelHigh: series(3), channelLow: series(4),
      long: stop.map(function (v, i) { return sides[i] === 'L' ? v : null; }),
      short: stop.map(function (v, i) { return sides[i] === 'S' ? v : null; })
    };
  }

  function fill(made, attributes, parent, text) {
    for (var a in attributes) made.setAttribute(a, attributes[a]);
    if (text !== undefined) made.textContent = text;
    parent.appendChild(made);
    return made;
  }
  function html(name, attributes, parent, text) {
    return fill(document.createElement(name), attributes, parent, text);
  }
  function svgNode(name, attributes, parent, text) {
    return fill(document.createElementNS('http://www.w3.org/2000/svg', name), attributes, parent, text);
  }
  function niceStep(span, count) {
    var raw = span / count;
    var size = Math.pow(10, Math.floor(Math.log10(raw)));
    var f = raw / size;
    return size * (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10);
  }

  function drawChart(c, title) {
    var d = decode(charts[c]);
    var n = d.dates.length;
    var W = 1000, H = 330, L = 64, R = 14, T = 10, B = 26;
    var low = d.low, high = d.high;
    if (!(high > low)) { low -= 1; high += 1; }
    var pad = (high - low) * 0.04;
    low -= pad; high += pad;
    function x(i) { return L + (n > 1 ? i * (W - L - R) / (n - 1) : (W - L - R) / 2); }
    function y(v) { return T + (high - v) / (high - low) * (H - T - B); }

    panel.textContent = '';
    var bar = html('div', { class: 'bar' }, panel);
    html('h2', {}, bar, title);
    html('span', { class: 'hint' }, bar, n + ' bars, ' + (n ? d.dates[0] + ' to ' + d.dates[n - 1] : ''));
    var close = html('button', { type: 'button' }, bar, 'Close');
    close.addEventListener('click', closeChart);
    var svg = svgNode('svg', { viewBox: '0 0 ' + W + ' ' + H, role: 'img',
      'aria-label': 'chart of ' + title }, panel);

    var step = niceStep(high - low, 6);
    var decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    for (var v = Math.ceil(low / step) * step; v <= high; v += step) {
      svgNode('line', { class: 'grid', x1: L, x2: W - R, y1: y(v), y2: y(v) }, svg);
      svgNode('text', { x: L - 6, y: y(v) + 4, 'text-anchor': 'end' }, svg, v.toFixed(decimals));
    }
    var lastLabel = -1e9;
    for (var i = 0; i < n; i++) {
      if (i > 0 && d.dates[i].slice(0, 7) === d.dates[i - 1].slice(0, 7)) continue;
      if (x(i) - lastLabel < 90 || x(i) > W - R - 60) continue;
      lastLabel = x(i);
      svgNode('line', { class: 'grid', x1: x(i), x2: x(i), y1: T, y2: H - B }, svg);
      svgNode('text', { x: x(i), y: H - 8, 'text-anchor': 'middle' }, svg, d.dates[i]);
    }
    function lines(values, name) {
      var points = [];
      function flush() {
        if (points.length) svgNode('polyline', { class: name, points: points.join(' ') }, svg);
        points = [];
      }
      values.forEach(function (value, i) {
        if (value === null) flush(); else points.push(x(i).toFixed(1) + ',' + y(value).toFixed(1));
      });
      flush();
    }
    lines(d.channelHigh, 'chan');
    lines(d.channelLow, 'chan');
    lines(d.average, 'avg');
    lines(d.long, 'long');
    lines(d.short, 'short');
    lines(d.close, 'close');

    var legend = html('p', { class: 'legend' }, panel);
    html('span', { class: 'close' }, legend, 'CLOSE');
    html('span', { class: 'avg' }, legend, panel.getAttribute('data-average'));
    html('span', { class: 'long' }, legend, 'T-STOP LONG');
    html('span', { class: 'short' }, legend, 'T-STOP SHRT');
    html('span', { class: 'chan' }, legend, panel.getAttribute('data-channel'));
    panel.hidden = false;
    document.body.classList.add('charting');
  }
  function closeChart() {
    panel.hidden = true;
    document.body.classList.remove('charting');
  }
  function openRow(row) {
    var button = row.querySelector('button[data-c]');
    drawChart(Number(button.getAttribute('data-c')),
      row.cells[2].textContent + '  ' + row.cells[3].textContent);
  }
  body.addEventListener('click', function (event) {
    var button = event.target.closest('button[data-c]');
    if (button) openRow(button.closest('tr'));
  });
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') closeChart();
  });
  var named = /^#chart=(.+)$/.exec(location.hash);
  if (named) {
    var wanted = named[1];
    try { wanted = decodeURIComponent(wanted); } catch (error) { /* kept as written */ }
    wanted = wanted.toUpperCase();
    rows.some(function (row) {
      var symbol = row.cells[2].textContent.replace(/^\*/, '').toUpperCase();
      if (symbol === wanted) openRow(row);
      return symbol === wanted;
    });
  }
})();
)js";
}
