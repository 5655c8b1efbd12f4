/*
 * Holds the page's style sheet and script as constant text, which the page builder places inline.
 * The style lays out the drawing and the panel and decides which marks receive the pointer; the
 * script relies on that to find the subarea under it. In the script the visible part of the
 * picture is one box in picture units, and zooming, panning, fitting and jumping all change that
 * box and write it to the SVG's viewBox. A separate selected element decides what the panel shows.
 */
#include "view/html_page_assets.h"

namespace atlas::detail {

// The text is a raw string literal with static storage, so callers neither free it nor escape it.
// The drawing fills the space beside a panel 330 pixels wide that scrolls on its own. The toolbar
// floats over the drawing because #view is positioned and so becomes its reference. touch-action:
// none leaves touch gestures to the script's pointer handlers; otherwise the browser would take a
// finger's drag for scrolling.
const char* HtmlPageStyle() {
  // Two rules near the end depend on more than looks. The marks drawn over the subareas get
  // pointer-events: none, so hovering and elementFromPoint reach the subarea beneath; a new
  // overlay group that lacks it would block both. The .selected rule must stay after the :hover
  // rule: they weigh the same, so the later one wins and a pinned subarea keeps its red outline
  // under the pointer. The status line has a minimum height, so a message does not push the panel
  // down.
  return R"CSS(
html, body { margin: 0; height: 100%; font-family: "DejaVu Sans", Verdana, Arial, sans-serif; color: #202020; }
#app { display: grid; grid-template-columns: 1fr 330px; height: 100vh; }
#view { position: relative; overflow: hidden; background: #f3f3f3; }
#view svg { width: 100%; height: 100%; display: block; cursor: grab; touch-action: none; user-select: none; }
#view svg.dragging { cursor: grabbing; }
#toolbar { position: absolute; top: 10px; left: 10px; display: flex; gap: 6px; }
#toolbar button { font: inherit; font-size: 15px; min-width: 34px; padding: 5px 10px; border: 1px solid #9a9a9a;
  border-radius: 5px; background: #ffffff; cursor: pointer; box-shadow: 0 1px 3px rgba(0,0,0,0.15); }
#toolbar button:hover { background: #eef3ff; }
#panel { border-left: 1px solid #c8c8c8; padding: 14px 16px; overflow-y: auto; background: #ffffff; font-size: 14px; }
#panel h1 { font-size: 19px; margin: 0 0 10px; word-break: break-word; }
#panel h2 { font-size: 15px; margin: 18px 0 6px; border-bottom: 1px solid #e2e2e2; padding-bottom: 3px; }
#search { display: flex; gap: 6px; }
#search input { flex: 1; font: inherit; padding: 5px 7px; border: 1px solid #9a9a9a; border-radius: 5px; }
#search button { font: inherit; padding: 5px 10px; border: 1px solid #9a9a9a; border-radius: 5px; background: #f6f6f6; cursor: pointer; }
#search-status { min-height: 1.2em; margin: 4px 0 0; color: #b3261e; font-size: 13px; }
#info table { border-collapse: collapse; width: 100%; }
#info th { text-align: left; font-weight: normal; color: #5a5a5a; padding: 2px 8px 2px 0; width: 40%; }
#info td { padding: 2px 0; }
#info .neighbours { margin: 6px 0 0; padding: 0; list-style: none; columns: 2; }
#info .neighbours li { padding: 1px 0; }
#info .hint, .hint { color: #6a6a6a; font-size: 13px; }
a.jump { color: #1f4fd1; cursor: pointer; text-decoration: underline; }
#route-list { padding-left: 22px; margin: 0; }
#route-list li { cursor: pointer; padding: 2px 0; }
#route-list li:hover, #route-list li.selected { color: #c2185b; }
#facts { padding-left: 18px; margin: 0; }
#facts li { padding: 1px 0; }
#dropped, #graph, #links, #doorways, #narrow-edges, #routes, #seed, #legend { pointer-events: none; }
.subarea:hover { stroke: #000000; }
.subarea.selected { stroke: #d7191c; fill-opacity: 1; }
.route.dimmed { opacity: 0.25; }
)CSS";
}

// The script copies the starting viewBox into plain numbers, because baseVal is live and would
// change with each zoom. zoomAt first limits the new width to between 1/2000 and 4 times the
// starting width, then scales by the ratio that is left, so the point under the pointer stays put.
// With x 0, width 100, the pointer at 25 and factor 0.5, the box becomes x 12.5, width 50: still a
// quarter in. The wheel's factor is exponential, so equal turns back and forth cancel out, and its
// listener is not passive because preventDefault would otherwise be ignored.
const char* HtmlPageScript() {
  // A press that moves less than 4 pixels counts as a click and selects, or clears the selection
  // on empty ground. Once a drag begins, each move shifts the box until the picture point first
  // pressed is under the pointer again. select moves the element to the end of its parent, since
  // SVG paints later elements on top and neighbours would cover its outline. While one is
  // selected, hovering leaves the panel alone. The neighbour ids and link widths are parallel
  // lists, matched by position. A second click on a chosen route undoes the dimming and fits the
  // picture.
  return R"JS(
(function () {
  "use strict";
  const svg = document.querySelector("#view svg");
  const unit = parseFloat(svg.dataset.unit) || 1;
  const full = svg.viewBox.baseVal;
  const home = { x: full.x, y: full.y, w: full.width, h: full.height };
  let box = Object.assign({}, home);
  svg.removeAttribute("width");
  svg.removeAttribute("height");
  svg.setAttribute("preserveAspectRatio", "xMidYMid meet");

  function apply() { svg.setAttribute("viewBox", box.x + " " + box.y + " " + box.w + " " + box.h); }
  function fit() { box = Object.assign({}, home); apply(); }
  function toPicture(clientX, clientY) {
    const point = svg.createSVGPoint();
    point.x = clientX; point.y = clientY;
    return point.matrixTransform(svg.getScreenCTM().inverse());
  }
  function zoomAt(factor, clientX, clientY) {
    const p = toPicture(clientX, clientY);
    const w = Math.min(Math.max(box.w * factor, home.w / 2000), home.w * 4);
    const f = w / box.w;
    box = { x: p.x - (p.x - box.x) * f, y: p.y - (p.y - box.y) * f, w: box.w * f, h: box.h * f };
    apply();
  }
  function zoomCentre(factor) {
    const r = svg.getBoundingClientRect();
    zoomAt(factor, r.left + r.width / 2, r.top + r.height / 2);
  }
  function showBox(b, padding) {
    const pad = Math.max(b.width, b.height) * padding + 20 * unit;
    box = { x: b.x - pad, y: b.y - pad, w: b.width + 2 * pad, h: b.height + 2 * pad };
    apply();
  }

  svg.addEventListener("wheel", function (e) {
    e.preventDefault();
    zoomAt(Math.exp(e.deltaY * 0.0015), e.clientX, e.clientY);
  }, { passive: false });

  let drag = null;
  svg.addEventListener("pointerdown", function (e) {
    if (e.button !== 0) return;
    drag = { x: e.clientX, y: e.clientY, start: toPicture(e.clientX, e.clientY), moved: false, id: e.pointerId };
  });
  svg.addEventListener("pointermove", function (e) {
    if (!drag) return;
    if (!drag.moved && Math.hypot(e.clientX - drag.x, e.clientY - drag.y) < 4) return;
    if (!drag.moved) { drag.moved = true; svg.setPointerCapture(drag.id); svg.classList.add("dragging"); }
    const p = toPicture(e.clientX, e.clientY);
    box.x -= p.x - drag.start.x;
    box.y -= p.y - drag.start.y;
    apply();
  });
  function endDrag(e) {
    if (!drag) return;
    const wasDrag = drag.moved;
    if (wasDrag) { svg.releasePointerCapture(drag.id); svg.classList.remove("dragging"); }
    drag = null;
    if (!wasDrag && e.type === "pointerup") {
      const target = document.elementFromPoint(e.clientX, e.clientY);
      if (target && target.classList.contains("subarea")) select(target); else select(null);
    }
  }
  svg.addEventListener("pointerup", endDrag);
  svg.addEventListener("pointercancel", endDrag);

  const info = document.getElementById("info");
  const idle = info.innerHTML;
  let selected = null;

  function numbers(text) { return text.trim() === "" ? [] : text.trim().split(/\s+/); }
  function cell(table, name, value) {
    const row = table.insertRow();
    const th = document.createElement("th");
    th.textContent = name;
    row.appendChild(th);
    const td = row.insertCell();
    if (value instanceof Node) td.appendChild(value); else td.textContent = value;
    return td;
  }
  function show(element) {
    if (!element) { info.innerHTML = idle; return; }
    const d = element.dataset;
    info.innerHTML = "";
    const table = document.createElement("table");
    const id = document.createElement("span");
    id.id = "info-id";
    id.textContent = d.id;
    cell(table, "subarea", id);
    cell(table, "area", parseFloat(d.area).toFixed(2) + " m\u00b2");
    cell(table, "population", d.population);
    const neighbours = numbers(d.neighbours);
    const widths = numbers(d.linkWidths);
    cell(table, "links", String(neighbours.length));
    info.appendChild(table);
    if (neighbours.length > 0) {
      const list = document.createElement("ul");
      list.className = "neighbours";
      neighbours.forEach(function (n, i) {
        const item = document.createElement("li");
        const a = document.createElement("a");
        a.className = "jump";
        a.textContent = n;
        a.addEventListener("click", function () { jumpTo(n); });
        item.appendChild(a);
        item.appendChild(document.createTextNode(" \u2014 " + parseFloat(widths[i]).toFixed(2) + " m"));
        list.appendChild(item);
      });
      const caption = document.createElement("div");
      caption.className = "hint";
      caption.textContent = "neighbour \u2014 link width";
      info.appendChild(caption);
      info.appendChild(list);
    }
  }
  function select(element) {
    if (selected) selected.classList.remove("selected");
    selected = element;
    if (selected) {
      selected.classList.add("selected");
      selected.parentNode.appendChild(selected);
    }
    show(selected);
  }
  svg.addEventListener("pointerover", function (e) {
    if (!selected && !drag && e.target.classList.contains("subarea")) show(e.target);
  });
  svg.addEventListener("pointerout", function (e) {
    if (!selected && !drag && e.target.classList.contains("subarea")) show(null);
  });

  const status = document.getElementById("search-status");
  function jumpTo(id) {
    const element = document.getElementById("subarea-" + String(id).trim());
    if (!element) { status.textContent = "No subarea " + id + " in this network."; return false; }
    status.textContent = "";
    showBox(element.getBBox(), 1.5);
    select(element);
    return true;
  }
  document.getElementById("search").addEventListener("submit", function (e) {
    e.preventDefault();
    jumpTo(document.getElementById("search-id").value);
  });
  document.getElementById("fit").addEventListener("click", fit);
  document.getElementById("zoom-in").addEventListener("click", function () { zoomCentre(1 / 1.5); });
  document.getElementById("zoom-out").addEventListener("click", function () { zoomCentre(1.5); });

  const routes = Array.prototype.slice.call(document.querySelectorAll("#route-list li"));
  routes.forEach(function (item) {
    item.addEventListener("click", function () {
      const chosen = document.getElementById("route-" + item.dataset.route);
      const again = item.classList.contains("selected");
      routes.forEach(function (other) { other.classList.remove("selected"); });
      document.querySelectorAll(".route").forEach(function (r) { r.classList.toggle("dimmed", !again && r !== chosen); });
      if (again) { fit(); return; }
      item.classList.add("selected");
      if (chosen) showBox(chosen.getBBox(), 0.1);
    });
  });
  window.atlasView = { fit: fit, jumpTo: jumpTo, select: select };
})();
)JS";
}

}  // namespace atlas::detail
