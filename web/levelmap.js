// The map of one converted level, drawn with the browser's own SVG from the summary of its level
// file (results.js): the grid, each cell's sides (a wall, a blockage without a wall, locked,
// secret and false doors each drawn their own way), the zones shaded, the entry points, and every
// event with a place as a marker coloured by its event type, with the title and the legend in the
// same picture, so the SVG or PNG a user saves explains itself. Beside the map the events without
// a place; hovering or tapping a marker shows the event, clicking it shows its part of the level file.
'use strict';

(function () {
  const U = 10;  // one cell, in SVG units

  // The engine's event types, by family, each family in its own hue.
  const families = [
    ['#b03a2e', '#e74c3c', '#7b241c', ['Combat', 'Encounter', 'Damage']],
    ['#b7950b', '#f1c40f', '#d68910', ['Combat Treasure', 'Give Treasure', 'Gain Experience', 'Special Item']],
    ['#1f618d', '#3498db', '#85c1e9', ['Question Button', 'Question List', 'Question Yes/No', 'Enter Password',
      'Quest Stage', 'Who Tries', 'Who Pays']],
    ['#1e8449', '#52be80', '#0e6251', ['Add NPC', 'Remove NPC', 'NPC Says', 'Text Statement', 'Add To Journal',
      'Sounds', 'Play Movie', 'Heal Party']],
    ['#6c3483', '#a569bd', '#4a235a', ['Camp', 'Temple', 'Training Hall', 'Vault', 'Shop', 'Tavern',
      'Tavern Tales (Obsolete)', 'Inn (Obsolete)', 'Small Town']],
    ['#00838f', '#26c6da', '#006064', ['Transfer Module', 'Guided Tour', 'Pass Time']],
    ['#ba4a00', '#eb984e', '#873600', ['Chain', 'Logic Block', 'ZELK', 'Random Event', 'Utilities',
      'Take Party Items']],
    ['#7f8c8d', '#7f8c8d', '#7f8c8d', ['No Event']],
  ];
  const typeIndex = new Map();
  const typeColours = [];
  for (const [dark, light, deep, types] of families) {
    types.forEach((type, i) => {
      typeIndex.set(type, typeColours.length);
      typeColours.push([dark, light, deep][i % 3]);
    });
  }
  const otherColour = '#95a5a6';
  const zoneColours = ['#d6eaf8', '#fdebd0', '#d5f5e3', '#f5eef8', '#fcf3cf', '#e8daef', '#d1f2eb', '#fadbd8'];

  // Side kinds as results.js numbers them: stroke, width, dashes.
  const sideStyles = [null,
    ['#1d2330', 1.6, ''], ['#98a1b3', 0.9, ''], ['#c0392b', 1.3, '2 1.4'], ['#d9822b', 1.8, ''],
    ['#7b3fb5', 1.4, '0.1 1.3'], ['#6b4f2a', 1.4, '3 1 0.6 1'], ['#e0209a', 1.3, '1 1']];
  const inset = 0.9;

  const xml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`)
    // characters XML 1.0 cannot hold (design texts may carry any byte)
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, '\ufffd');

  function style(k) {
    const rules = [
      `.lm-grid{stroke:#e3e6ec;stroke-width:${0.3 * k};fill:none}`,
      '.lm-ev{stroke:#fff;cursor:pointer}',
      `.lm-ev{stroke-width:${0.6 * k}}`,
      '.lm-ev:hover,.lm-ev.lm-on,.lm-bld:hover,.lm-bld.lm-on{stroke:#000}',
      `.lm-bld{stroke:#fff;cursor:pointer;stroke-width:${0.3 * k}}`,
      '.lm-entry{fill:#fff;stroke:#1d2330}',
      `.lm-entry{stroke-width:${0.5 * k}}`,
      `text{font-family:system-ui,sans-serif;fill:#1d2330}`,
      '.lm-label{fill:#5b6478}',
    ];
    // Strokes in cell units on large maps, thinner on small ones, where a cell is many pixels.
    const f = Math.min(1, 1.6 * k);
    sideStyles.forEach((s, i) => {
      if (!s) return;
      const dash = s[2] ? `;stroke-dasharray:${s[2].split(' ').map((d) => +(Number(d) * f).toFixed(3)).join(' ')}` : '';
      rules.push(`.lm-s${i}{fill:none;stroke:${s[0]};stroke-width:${+(s[1] * f).toFixed(3)};stroke-linecap:round${dash}}`);
    });
    typeColours.forEach((c, i) => rules.push(`.lm-t${i}{fill:${c}}`));
    rules.push(`.lm-tx{fill:${otherColour}}`);
    return rules.join('');
  }

  // Where each event of the level goes: placed ones by cell (several on one cell share it), and
  // the others with the reason they have no place on the map.
  function placeEvents(level) {
    const byCell = new Map();
    const unplaced = [];
    const buildingOf = new Map();
    const indexOf = new Map();
    level.events.forEach((e, i) => {
      if (e.part === 'general' && !indexOf.has(e.id)) indexOf.set(e.id, i);
    });
    level.events.forEach((e) => {
      for (const b of e.buildings || []) buildingOf.set(b.id, {town: e, name: b.name});
    });
    level.events.forEach((e, i) => {
      if (e.x >= 0 && e.y >= 0 && e.x < level.width && e.y < level.height) {
        const cell = e.y * level.width + e.x;
        if (!byCell.has(cell)) byCell.set(cell, []);
        byCell.get(cell).push(i);
      } else {
        unplaced.push({i, building: buildingOf.get(e.id) || null});
      }
    });
    return {byCell, unplaced, buildingOf, indexOf};
  }

  // The picture as SVG text. k is SVG units per screen pixel, so that texts and strokes keep their
  // size whatever the map's.
  function svgText(level, placed) {
    const {width: w, height: h} = level;
    const cellPx = Math.max(5, Math.min(56, Math.floor(560 / Math.max(w, h, 1))));
    const k = U / cellPx;
    const font = 12 * k;
    const pad = 16 * k;
    const mapW = w * U;
    const mapH = h * U;
    const out = [];

    // Zones, in the order the level lists them; cells of a zone the list lacks get a colour too.
    const zoneOrder = new Map();
    level.zones.forEach((z) => {
      if (!zoneOrder.has(z.id)) zoneOrder.set(z.id, zoneOrder.size);
    });
    const zonePaths = new Map();
    let unlisted = '';
    for (let y = 0; y < h; ++y) {
      let x = 0;
      while (x < w) {
        const i = y * w + x;
        const z = level.zone[i];
        const missing = !level.listed[i];
        let end = x + 1;
        while (end < w && level.zone[y * w + end] === z && !level.listed[y * w + end] === missing) ++end;
        const run = `M${x * U} ${y * U}h${(end - x) * U}v${U}h${-(end - x) * U}z`;
        if (missing) {
          unlisted += run;
        } else if (z !== 0) {
          if (!zoneOrder.has(z)) zoneOrder.set(z, zoneOrder.size);
          zonePaths.set(z, (zonePaths.get(z) || '') + run);
        }
        x = end;
      }
    }
    for (const [z, d] of zonePaths) {
      out.push(`<path fill="${zoneColours[zoneOrder.get(z) % zoneColours.length]}" d="${d}"/>`);
    }
    if (unlisted) out.push(`<path fill="url(#lm-hatch)" d="${unlisted}"/>`);

    let grid = '';
    for (let x = 0; x <= w; ++x) grid += `M${x * U} 0v${mapH}`;
    for (let y = 0; y <= h; ++y) grid += `M0 ${y * U}h${mapW}`;
    out.push(`<path class="lm-grid" d="${grid}"/>`);

    const sidePaths = sideStyles.map(() => '');
    const sideCounts = sideStyles.map(() => 0);
    const seg = U - 2 * inset;
    for (let i = 0; i < w * h; ++i) {
      const x0 = (i % w) * U;
      const y0 = Math.floor(i / w) * U;
      for (let s = 0; s < 4; ++s) {
        const kind = level.sides[i * 4 + s];
        if (!kind) continue;
        ++sideCounts[kind];
        sidePaths[kind] += s === 0 ? `M${x0 + inset} ${y0 + inset}h${seg}` :
          s === 1 ? `M${x0 + U - inset} ${y0 + inset}v${seg}` :
            s === 2 ? `M${x0 + inset} ${y0 + U - inset}h${seg}` : `M${x0 + inset} ${y0 + inset}v${seg}`;
      }
    }
    sidePaths.forEach((d, kind) => {
      if (d) out.push(`<path class="lm-s${kind}" d="${d}"/>`);
    });

    const typeCounts = new Map();
    let markers = 0;
    const spots = [[[0.5, 0.5]], [[0.3, 0.3], [0.7, 0.7]], [[0.3, 0.3], [0.7, 0.3], [0.5, 0.7]],
      [[0.3, 0.3], [0.7, 0.3], [0.3, 0.7], [0.7, 0.7]]];
    const parts = [];
    for (const [cell, list] of placed.byCell) {
      const x0 = (cell % w) * U;
      const y0 = Math.floor(cell / w) * U;
      const layout = spots[Math.min(list.length, 4) - 1];
      const r = list.length === 1 ? U * 0.3 : U * 0.2;
      list.forEach((i, n) => {
        const e = level.events[i];
        const t = typeIndex.has(e.type) ? typeIndex.get(e.type) : 'x';
        typeCounts.set(e.type, (typeCounts.get(e.type) || 0) + 1);
        const [fx, fy] = layout[Math.min(n, layout.length - 1)];
        const cx = x0 + fx * U;
        const cy = y0 + fy * U;
        parts.push(`<circle class="lm-ev lm-t${t}" data-i="${i}" data-id="${e.id}" cx="${cx}" cy="${cy}" r="${r}"/>`);
        ++markers;
        // A Small Town's buildings are events of their own without a place: the engine reaches
        // them through the town, so they stand round its marker.
        const buildings = (e.buildings || []).map((b) => placed.indexOf.get(b.id)).filter((b) => b !== undefined);
        buildings.forEach((b, n) => {
          const angle = (2 * Math.PI * n) / buildings.length - Math.PI / 2;
          const bt = typeIndex.has(level.events[b].type) ? typeIndex.get(level.events[b].type) : 'x';
          const s = U * 0.16;
          parts.push(`<rect class="lm-bld lm-t${bt}" data-i="${b}" data-id="${level.events[b].id}" x="${(cx + Math.cos(angle) * r * 1.35 - s / 2).toFixed(2)}" ` +
            `y="${(cy + Math.sin(angle) * r * 1.35 - s / 2).toFixed(2)}" width="${s}" height="${s}"/>`);
        });
      });
    }
    out.push(parts.join(''));

    const pointing = {North: [0, -1], South: [0, 1], East: [1, 0], West: [-1, 0]};
    for (const e of level.entries) {
      if (e.x < 0 || e.y < 0 || e.x >= w || e.y >= h) continue;
      const [dx, dy] = pointing[e.facing] || [0, -1];
      // Alone on its cell in the middle; beside an event's marker, small in the lower left corner.
      const shared = placed.byCell.has(e.y * w + e.x);
      const cx = e.x * U + (shared ? U * 0.2 : U / 2);
      const cy = e.y * U + (shared ? U * 0.8 : U / 2);
      const r = shared ? U * 0.18 : U * 0.42;
      const pts = [[dx * r, dy * r], [-dx * r * 0.6 - dy * r * 0.75, -dy * r * 0.6 + dx * r * 0.75],
        [-dx * r * 0.6 + dy * r * 0.75, -dy * r * 0.6 - dx * r * 0.75]];
      out.push(`<path class="lm-entry" d="M${pts.map(([px, py]) => `${(cx + px).toFixed(2)} ${(cy + py).toFixed(2)}`)
        .join('L')}z"><title>entry point ${e.index}, facing ${xml(e.facing)}</title></path>`);
    }


    // Coordinates along the top and the left, every cell on small maps, every 5th or 10th on large.
    const every = Math.max(w, h) <= 20 ? 1 : Math.max(w, h) <= 50 ? 5 : 10;
    const labels = [];
    for (let x = 0; x < w; x += every) {
      labels.push(`<text class="lm-label" x="${x * U + U / 2}" y="${-4 * k}" text-anchor="middle">${x}</text>`);
    }
    for (let y = 0; y < h; y += every) {
      labels.push(`<text class="lm-label" x="${-4 * k}" y="${y * U + U / 2 + font / 3}" text-anchor="end">${y}</text>`);
    }

    // The legend, laid out in rows under the map.
    const minWidth = Math.max(520 * k, (Math.min(level.name.length, 120) + 40) * font * 0.62);
    const totalW = Math.max(mapW + 2 * pad, minWidth);
    const items = [];
    for (const [z, order] of zoneOrder) {
      const known = level.zones.find((zone) => zone.id === z);
      const name = known ? `${known.name || `Zone ${z}`} (zone ${z})` : `zone ${z} (not in the level's zones)`;
      items.push({swatch: `<rect width="${font}" height="${font * 0.8}" y="${-font * 0.7}" fill="${
        zoneColours[order % zoneColours.length]}" stroke="#c8ccd6" stroke-width="${0.5 * k}"/>`, text: name});
    }
    if (unlisted) {
      items.push({swatch: `<rect width="${font}" height="${font * 0.8}" y="${-font * 0.7}" fill="url(#lm-hatch)"/>`,
        text: 'cell not in the design'});
    }
    sideCounts.forEach((count, kind) => {
      if (!count) return;
      items.push({swatch: `<path class="lm-s${kind}" d="M0 ${-font * 0.3}h${font * 1.4}"/>`,
        text: `${window.morvResults.sideNames[kind]} (${count})`, wide: 1.4});
    });
    if (level.entries.length) {
      items.push({swatch: `<path class="lm-entry" d="M${font * 0.5} ${-font * 0.75}L${font} ${font * 0.1}L0 ${font * 0.1}z"/>`,
        text: 'entry point, pointing where it faces'});
    }
    [...typeCounts].sort((a, b) => (typeIndex.get(a[0]) ?? 99) - (typeIndex.get(b[0]) ?? 99)).forEach(([type, count]) => {
      const t = typeIndex.has(type) ? typeIndex.get(type) : 'x';
      items.push({swatch: `<circle class="lm-t${t}" cx="${font / 2}" cy="${-font * 0.3}" r="${font * 0.4}"/>`,
        text: `${type || '(no type)'} (${count})`});
    });
    const legend = [];
    let lx = 0;
    let ly = font * 1.2;
    for (const item of items) {
      const itemW = font * ((item.wide || 1) + 0.6) + item.text.length * font * 0.56 + font;
      if (lx > 0 && lx + itemW > totalW - pad) {
        lx = 0;
        ly += font * 1.5;
      }
      legend.push(`<g transform="translate(${lx} ${ly})">${item.swatch}<text x="${font * ((item.wide || 1) + 0.4)}" ` +
        `font-size="${font}">${xml(item.text)}</text></g>`);
      lx += itemW;
    }
    const legendH = ly + font;

    const title = `Level ${level.number}${level.name ? ` · ${level.name}` : ''} · ${w} × ${h} · ` +
      `${level.events.length} event${level.events.length === 1 ? '' : 's'}`;
    const warning = level.complete ? '' : 'The file is incomplete: the run stopped while writing it.';
    const titleH = font * (warning ? 3.4 : 2);
    const x0 = -pad;
    const y0 = -pad - titleH;
    const vbW = totalW;
    const vbH = titleH + pad + mapH + font + legendH + pad / 2;
    const pxW = Math.round(vbW / k);
    const pxH = Math.round(vbH / k);
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" class="level-map" viewBox="${x0} ${y0} ${vbW} ${vbH}" ` +
      `width="${pxW}" height="${pxH}" font-size="${font}" role="img" aria-label="${xml(title)}">` +
      `<style>${style(k)}</style>` +
      `<defs><pattern id="lm-hatch" width="${U / 2}" height="${U / 2}" patternUnits="userSpaceOnUse">` +
      `<rect width="${U / 2}" height="${U / 2}" fill="#f4f5f7"/><path d="M0 ${U / 2}L${U / 2} 0" stroke="#c8ccd6" ` +
      `stroke-width="${0.4 * k}"/></pattern></defs>` +
      `<rect x="${x0}" y="${y0}" width="${vbW}" height="${vbH}" fill="#fff"/>` +
      `<text x="${x0 + pad / 2}" y="${y0 + font * 1.3}" font-size="${font * 1.15}" font-weight="600">${xml(title)}</text>` +
      (warning ? `<text x="${x0 + pad / 2}" y="${y0 + font * 2.7}" fill="#a1261b">${warning}</text>` : '') +
      `<rect width="${mapW}" height="${mapH}" fill="#fff" stroke="#c8ccd6" stroke-width="${0.5 * k}"/>` +
      out.join('') + labels.join('') +
      `<g transform="translate(0 ${mapH + font})">${legend.join('')}</g></svg>`;
    return {svg, markers, width: pxW, height: pxH};
  }

  // Draws the level into container and wires its markers. options: text() gives the level file's
  // text (for an event's part of it), designLine(n) shows line n of the design. Gives the time the
  // drawing took and the number of markers.
  function render(container, level, options) {
    const started = performance.now();
    container.textContent = '';
    const placed = placeEvents(level);
    const drawing = svgText(level, placed);

    const row = document.createElement('div');
    row.className = 'map-row';
    const frame = document.createElement('div');
    frame.className = 'map-frame';
    frame.innerHTML = drawing.svg;
    const tip = document.createElement('div');
    tip.className = 'map-tip';
    tip.hidden = true;
    tip.setAttribute('role', 'tooltip');
    frame.appendChild(tip);
    row.appendChild(frame);

    const side = document.createElement('aside');
    side.className = 'unplaced';
    const heading = document.createElement('h4');
    heading.textContent = `Events without a place (${placed.unplaced.length})`;
    side.appendChild(heading);
    if (placed.unplaced.length === 0) {
      const none = document.createElement('p');
      none.className = 'note';
      none.textContent = 'Every event of this level is on the map.';
      side.appendChild(none);
    } else {
      const list = document.createElement('ul');
      const shown = placed.unplaced.slice(0, 300);
      for (const {i, building} of shown) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'link';
        button.dataset.i = String(i);
        button.textContent = describe(level.events[i], building, level);
        item.appendChild(button);
        list.appendChild(item);
      }
      side.appendChild(list);
      if (placed.unplaced.length > shown.length) {
        const more = document.createElement('p');
        more.className = 'note';
        more.textContent = `and ${placed.unplaced.length - shown.length} more, in the level file`;
        side.appendChild(more);
      }
    }
    row.appendChild(side);
    container.appendChild(row);

    const detail = document.createElement('section');
    detail.className = 'event-part';
    detail.hidden = true;
    container.appendChild(detail);

    const svg = frame.querySelector('svg');
    let pinned = null;
    const markerOf = (target) => (target instanceof Element ? target.closest('.lm-ev, .lm-bld') : null);
    function showTip(marker) {
      const i = Number(marker.dataset.i);
      const e = level.events[i];
      tip.textContent = '';
      const head = document.createElement('strong');
      head.textContent = `Event ${e.id} · ${e.type || '(no type)'}`;
      tip.appendChild(head);
      const building = placed.buildingOf.get(e.id);
      const lines = [building && e.x < 0 ? `building "${building.name}" of Small Town ${building.town.id}` :
        `at (${e.x}, ${e.y})${e.line ? `, design line ${e.line}` : ''}`];
      if (e.text) lines.push(e.text.length > 200 ? `${e.text.slice(0, 200)}…` : e.text);
      if (e.buildings) {
        lines.push(`buildings: ${e.buildings.map((b) => `${b.name} ${b.id}`).join(', ')}`);
      }
      for (const line of lines) {
        const p = document.createElement('span');
        p.textContent = line;
        tip.appendChild(p);
      }
      tip.hidden = false;
      const box = marker.getBoundingClientRect();
      const outer = frame.getBoundingClientRect();
      tip.style.left = `${Math.min(box.right - outer.left + 6, outer.width - 260)}px`;
      tip.style.top = `${box.bottom - outer.top + 6}px`;
    }
    svg.addEventListener('pointerover', (event) => {
      const marker = markerOf(event.target);
      if (marker && !pinned) showTip(marker);
    });
    svg.addEventListener('pointerout', (event) => {
      if (markerOf(event.target) && !pinned) tip.hidden = true;
    });
    svg.addEventListener('click', (event) => {
      const marker = markerOf(event.target);
      if (pinned) pinned.classList.remove('lm-on');
      pinned = null;
      if (!marker) {
        tip.hidden = true;
        return;
      }
      pinned = marker;
      marker.classList.add('lm-on');
      showTip(marker);
      showPart(Number(marker.dataset.i));
    });
    side.addEventListener('click', (event) => {
      const button = event.target instanceof Element ? event.target.closest('button[data-i]') : null;
      if (button) showPart(Number(button.dataset.i));
    });

    function showPart(i) {
      const e = level.events[i];
      const text = options.text();
      const part = text.slice(e.start, e.end);
      const firstLine = lineOf(text, e.start);
      const lastLine = firstLine + countLineEnds(part);
      detail.textContent = '';
      const head = document.createElement('h4');
      head.textContent = `${e.part === 'general' ? `Event ${e.id} · ${e.type}` : `An event without a "general" part`} · ` +
        `${level.file} lines ${firstLine}–${lastLine}`;
      detail.appendChild(head);
      if (e.line > 0) {
        const link = document.createElement('button');
        link.type = 'button';
        link.className = 'link';
        link.textContent = `show design line ${e.line}`;
        link.addEventListener('click', () => options.designLine(e.line));
        detail.appendChild(link);
      }
      const pre = document.createElement('pre');
      const limit = 20000;
      pre.textContent = part.length > limit ? `${part.slice(0, limit)}\n…` : part;
      detail.appendChild(pre);
      detail.hidden = false;
    }

    // Layout now, so the time includes it.
    frame.getBoundingClientRect();
    return {ms: performance.now() - started, markers: drawing.markers, unplaced: placed.unplaced.length,
      svg: drawing.svg, width: drawing.width, height: drawing.height};
  }

  function describe(e, building, level) {
    if (e.cut) return 'an event cut short where the run stopped';
    if (e.part !== 'general') {
      return e.part ? `an event written as "${e.part}" only, without id, type or place`
        : 'an empty event (its source type is unknown to the converter)';
    }
    let text = `${e.id} · ${e.type || '(no type)'}`;
    if (building) {
      const t = building.town;
      text += ` — building "${building.name}" of Small Town ${t.id}` + (t.x >= 0 ? ` at (${t.x}, ${t.y})` : '');
    } else if (e.x !== -1 || e.y !== -1) {
      text += ` — at (${e.x}, ${e.y}), outside the ${level.width} × ${level.height} map`;
    }
    return text;
  }

  function lineOf(text, at) {
    let line = 1;
    for (let i = text.indexOf('\n'); i >= 0 && i < at; i = text.indexOf('\n', i + 1)) ++line;
    return line;
  }

  function countLineEnds(text) {
    let n = 0;
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) ++n;
    return n;
  }

  // The picture as a PNG, drawn from the SVG at twice the screen size (at most 4096 pixels a side).
  function pngBlob(drawing) {
    const scale = Math.min(2, 4096 / Math.max(drawing.width, drawing.height));
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([drawing.svg], {type: 'image/svg+xml'}));
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement('canvas');
        canvas.width = Math.round(drawing.width * scale);
        canvas.height = Math.round(drawing.height * scale);
        canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
        URL.revokeObjectURL(url);
        canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the PNG could not be made'))), 'image/png');
      };
      image.onerror = () => {
        URL.revokeObjectURL(url);
        reject(new Error('the SVG could not be drawn'));
      };
      image.src = url;
    });
  }

  window.morvMap = {render, pngBlob, svgText, placeEvents};
})();
