// The map of one converted level, drawn with the browser's own SVG from the summary of its level
// file (results.js): the grid, each cell's sides (a wall, a blockage without a wall, locked,
// secret and false doors each drawn their own way), the zones shaded, the entry points, and every
// event with a place as a marker of its event type: a shape per family of types and a colour per
// type within it, so that no two types of the legend look alike, also to the common kinds of
// colour blindness. The map zooms and pans (wheel, pinch, buttons, keys, dragging) and from
// 16 pixels a cell each marker shows its type's short code. Pointing at or choosing an event draws
// its links: the events it chains to, those that chain to it, and where its destinations lead.
// Beside the map the events without a place, those nothing reaches, and the broken references
// the converter found. The picture saves as SVG or PNG with its title and legend.
'use strict';

(function () {
  const U = 10;  // one cell, in SVG units

  // Six colours that stay apart for normal sight and for red- and green-blind sight alike (their
  // distances in CIELAB, under the simulated kinds of sight, are checked by the browser test).
  const palette = ['#e69f00', '#009e73', '#56b4e9', '#332288', '#000000', '#ffffff'];
  // Text colours that read on each of them.
  const onPalette = ['#1d2330', '#fff', '#1d2330', '#fff', '#fff', '#1d2330'];

  // The engine's event types by family: a shape per family, each type of a family its own colour
  // and a short code of its own.
  const families = [
    ['combat', 'triangle', [['Combat', 'Cb'], ['Pick One Combat', 'PC'], ['Encounter', 'En'], ['Damage', 'Dm']]],
    ['treasure', 'diamond', [['Combat Treasure', 'CT'], ['Give Treasure', 'GT'], ['Gain Experience', 'XP'],
      ['Special Item', 'SI'], ['Take Party Items', 'TI']]],
    ['questions', 'circle', [['Question Button', 'QB'], ['Question List', 'QL'], ['Question Yes/No', 'YN'],
      ['Enter Password', 'Pw'], ['Who Tries', 'WT'], ['Who Pays', 'WP']]],
    ['story', 'square', [['Text Statement', 'Tx'], ['NPC Says', 'NS'], ['Add To Journal', 'Jn'],
      ['Quest Stage', 'QS'], ['Play Movie', 'Mv'], ['Sounds', 'Sd']]],
    ['party', 'invtriangle', [['Add NPC', 'N+'], ['Remove NPC', 'N-'], ['Heal Party', 'HP'], ['Pass Time', 'PT']]],
    ['services', 'hexagon', [['Camp', 'Cp'], ['Temple', 'Te'], ['Training Hall', 'TH'], ['Vault', 'Vt'],
      ['Shop', 'Sh']]],
    ['towns', 'house', [['Small Town', 'ST'], ['Tavern', 'Tv'], ['Tavern Tales (Obsolete)', 'TT'],
      ['Inn (Obsolete)', 'In']]],
    ['transport', 'star', [['Transfer Module', 'TM'], ['Guided Tour', 'Gd'], ['Stairs', 'Sr'], ['Teleporter', 'Tp']]],
    ['logic', 'plus', [['Chain', 'Ch'], ['Logic Block', 'LB'], ['ZELK', 'Zk'], ['Random Event', 'Rn'],
      ['Utilities', 'Ut']]],
    ['none', 'ring', [['No Event', '--']]],
  ];
  const markerTable = [];
  const typeIndex = new Map();
  for (const [family, shape, types] of families) {
    types.forEach(([type, code], i) => {
      typeIndex.set(type, markerTable.length);
      markerTable.push({type, code, family, shape, colour: palette[i], ink: onPalette[i]});
    });
  }
  // A type the table does not know (a newer converter's): a grey ring with a question mark.
  const otherMarker = {type: '', code: '?', family: 'other', shape: 'ring', colour: '#95a5a6', ink: '#1d2330'};
  const markerOf = (type) => (typeIndex.has(type) ? markerTable[typeIndex.get(type)] : otherMarker);
  const classOf = (type) => (typeIndex.has(type) ? `lm-t${typeIndex.get(type)}` : 'lm-tx');

  const zoneColours = ['#d6eaf8', '#fdebd0', '#d5f5e3', '#f5eef8', '#fcf3cf', '#e8daef', '#d1f2eb', '#fadbd8'];

  // Side kinds as results.js numbers them: stroke, width, dashes.
  const sideStyles = [null,
    ['#1d2330', 1.6, ''], ['#98a1b3', 0.9, ''], ['#c0392b', 1.3, '2 1.4'], ['#d9822b', 1.8, ''],
    ['#7b3fb5', 1.4, '0.1 1.3'], ['#6b4f2a', 1.4, '3 1 0.6 1'], ['#e0209a', 1.3, '1 1']];
  const inset = 0.9;

  const xml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`)
    // characters XML 1.0 cannot hold (design texts may carry any byte)
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]/g, '\ufffd');
  const n2 = (v) => +v.toFixed(2);

  // Each shape as a path relative to its centre, for a radius r.
  function polygon(points) {
    let d = `m${n2(points[0][0])} ${n2(points[0][1])}`;
    for (let i = 1; i < points.length; ++i) {
      d += `l${n2(points[i][0] - points[i - 1][0])} ${n2(points[i][1] - points[i - 1][1])}`;
    }
    return `${d}z`;
  }
  const around = (count, r, turn = -Math.PI / 2) =>
    Array.from({length: count}, (_, i) => [Math.cos(turn + (2 * Math.PI * i) / count) * r,
      Math.sin(turn + (2 * Math.PI * i) / count) * r]);
  const shapeCache = new Map();
  function shapePath(shape, r) {
    const key = `${shape} ${r}`;
    if (shapeCache.has(key)) return shapeCache.get(key);
    let d;
    const c = (q) => `a${n2(q)} ${n2(q)} 0 1 0 ${n2(2 * q)} 0a${n2(q)} ${n2(q)} 0 1 0 ${n2(-2 * q)} 0`;
    if (shape === 'circle') d = `m${n2(-r * 0.95)} 0${c(r * 0.95)}z`;
    else if (shape === 'ring') d = `m${n2(-r)} 0${c(r)}zm${n2(r * 0.45)} 0${c(r * 0.55)}z`;
    else if (shape === 'square') d = polygon([[-0.82, -0.82], [0.82, -0.82], [0.82, 0.82], [-0.82, 0.82]].map(([x, y]) => [x * r, y * r]));
    else if (shape === 'diamond') d = polygon(around(4, r * 1.1));
    else if (shape === 'triangle') d = polygon(around(3, r * 1.15).map(([x, y]) => [x, y + r * 0.15]));
    else if (shape === 'invtriangle') d = polygon(around(3, r * 1.15, Math.PI / 2).map(([x, y]) => [x, y - r * 0.15]));
    else if (shape === 'hexagon') d = polygon(around(6, r, 0));
    else if (shape === 'house') d = polygon([[0, -1], [1, -0.15], [1, 0.9], [-1, 0.9], [-1, -0.15]].map(([x, y]) => [x * r * 0.9, y * r]));
    else if (shape === 'star') {
      d = polygon(around(10, r * 1.15).map(([x, y], i) => (i % 2 ? [x * 0.45, y * 0.45] : [x, y])));
    } else {
      const w = 0.36;
      d = polygon([[-w, -1], [w, -1], [w, -w], [1, -w], [1, w], [w, w], [w, 1], [-w, 1], [-w, w], [-1, w], [-1, -w],
        [-w, -w]].map(([x, y]) => [x * r, y * r]));
    }
    shapeCache.set(key, d);
    return d;
  }

  // The map's rules, each list of [selectors, declarations], scoped to the root of the map (or of
  // the legend beside it, whose swatches keep sizes of their own): '&' in a selector stands for
  // the root, other selectors are within it. k is SVG units per screen pixel, so that strokes and
  // texts keep their size. The rules come in three parts that the page sets apart, so that a
  // zoom step restyles only the few elements whose sizes follow the view (viewRules): the rules
  // that need no k (fixedRules), those of the many markers (markerRules), and viewRules.
  const scoped = (root, rules) => rules.map(([selectors, body]) => `${selectors.split(',').map((s) =>
    (s.includes('&') ? s.replace('&', root) : `${root} ${s}`)).join(',')}{${body}}`).join('');

  function fixedRules() {
    const rules = [
      ['.lm-grid', 'stroke:#e3e6ec;fill:none'],
      ['.lm-ev,.lm-bld,.lm-lit', 'stroke:#1d2330;cursor:pointer;stroke-linejoin:round'],
      ['.lm-ev:hover,.lm-ev.lm-on,.lm-bld:hover,.lm-bld.lm-on,.lm-lit.lm-on', 'stroke:#d00'],
      ['.lm-lit', 'pointer-events:none'],
      ['.lm-ring', 'fill-rule:evenodd'],
      ['.lm-entry', 'fill:#fff;stroke:#1d2330'],
      ['text', 'font-family:system-ui,sans-serif;fill:#1d2330'],
      ['.lm-label', 'fill:#5b6478'],
      ['.lm-code', 'font-weight:700;text-anchor:middle;dominant-baseline:central;pointer-events:none;paint-order:stroke'],
      ['.lm-link', 'fill:none;stroke:#1d2330'],
      ['.lm-link.lm-in', 'stroke:#7b3fb5'],
      ['.lm-head', 'fill:#1d2330'],
      ['.lm-head.lm-in', 'fill:#7b3fb5'],
      ['.lm-link.lm-broken', 'stroke:#c0392b'],
      ['.lm-head.lm-broken', 'fill:#c0392b'],
      ['.lm-dest rect', 'fill:#fff;stroke:#1d2330'],
      ['.lm-dest', 'cursor:pointer'],
      ['.lm-dest.lm-broken rect', 'fill:#fdecea;stroke:#c0392b'],
      ['.lm-dest.lm-broken text', 'fill:#a1261b'],
      ['.lm-mark', 'fill:none;stroke:#d00'],
      ['.lm-warn', 'fill:#c0392b;stroke:#fff;pointer-events:none'],
      // While an event's links are shown the rest fades: the markers as one group (the linked
      // ones are drawn again above it), so that the fading restyles one element, not thousands.
      ['&.lm-focus .lm-evs,&.lm-focus .lm-entry', 'opacity:0.22'],
      ['&.lm-focus .lm-codes', 'opacity:0.3'],
    ];
    sideStyles.forEach((s, i) => {
      if (s) rules.push([`.lm-s${i}`, `fill:none;stroke:${s[0]};stroke-linecap:round`]);
    });
    markerTable.forEach((m, i) => rules.push([`.lm-t${i}`, `fill:${m.colour}`],
      [`.lm-c${i}`, `fill:${m.ink};stroke:${m.ink === '#fff' ? '#1d2330' : '#fff'}`]));
    rules.push(['.lm-tx', `fill:${otherMarker.colour}`], ['.lm-cx', 'fill:#1d2330;stroke:#fff']);
    return rules;
  }

  // The markers' outlines, thin on large maps: in cell units while a cell is small, at most 0.7
  // pixels (2 when pointed at or chosen). On the page (live), the outlines past that size are
  // drawn in screen pixels by the browser, so that these rules change only when the view
  // crosses it, not at each step.
  function markerRules(k, live) {
    const outline = '.lm-ev,.lm-bld,.lm-lit';
    const on = '.lm-ev:hover,.lm-ev.lm-on,.lm-bld:hover,.lm-bld.lm-on,.lm-lit.lm-on';
    if (live && 0.7 * k < 0.5) {
      return [[outline, 'stroke-width:0.7;vector-effect:non-scaling-stroke'], [on, 'stroke-width:2']];
    }
    return [[outline, `stroke-width:${Math.min(0.7 * k, 0.5)}`], [on, `stroke-width:${Math.min(2 * k, 1.2)}`]];
  }

  // The sizes of the few elements that follow the view: the grid, the sides, the entry points,
  // the codes' outline, the links, the marked cell and the warnings' marks.
  function viewRules(k) {
    const rules = [
      ['.lm-grid', `stroke-width:${0.3 * k}`],
      ['.lm-entry', `stroke-width:${0.5 * k}`],
      ['.lm-code', `stroke-width:${1.6 * k}px`],
      ['.lm-link', `stroke-width:${1.6 * k}`],
      ['.lm-link.lm-in', `stroke-dasharray:${4 * k} ${2.5 * k}`],
      ['.lm-link.lm-broken', `stroke-dasharray:${3 * k} ${2 * k}`],
      ['.lm-dest rect', `stroke-width:${k}`],
      ['.lm-dest:hover rect,.lm-dest:focus rect', `stroke-width:${2.2 * k}`],
      ['.lm-mark', `stroke-width:${2.5 * k}`],
      ['.lm-warn', `stroke-width:${0.6 * k}`],
    ];
    // Strokes in cell units on large maps, thinner on small ones, where a cell is many pixels.
    const f = Math.min(1, 1.6 * k);
    sideStyles.forEach((s, i) => {
      if (!s) return;
      const dash = s[2] ? `;stroke-dasharray:${s[2].split(' ').map((d) => n2(Number(d) * f)).join(' ')}` : '';
      rules.push([`.lm-s${i}`, `stroke-width:${n2(s[1] * f)}${dash}`]);
    });
    return rules;
  }

  // The whole style of a map drawn at k SVG units a pixel, as a saved picture has it (or the
  // legend's swatches, within root).
  const style = (k, root = '.level-map') => scoped(root, [...fixedRules(), ...markerRules(k, false), ...viewRules(k)]);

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

  // The level's links: each chain of an event to the event it names (to: its index, or null when
  // the level has no event of that id), each destination with the level and cell it leads to
  // (broken: why it leads nowhere), the links into each event, and the events with an id that
  // nothing reaches: no place on the map, no chain to them, not started by the level.
  function levelLinks(level, placed, levels) {
    const chains = [];
    const destinations = [];
    const into = new Map();
    const reached = new Set(level.started || []);
    const known = new Map(levels.map((l) => [l.number, l]));
    level.events.forEach((e, i) => {
      if (e.part !== 'general') return;
      for (const link of e.links || []) {
        const to = placed.indexOf.has(link.id) ? placed.indexOf.get(link.id) : null;
        const chain = {from: i, to, id: link.id, member: link.member};
        chains.push(chain);
        reached.add(link.id);
        if (to !== null) {
          if (!into.has(to)) into.set(to, []);
          into.get(to).push(chain);
        }
      }
      for (const d of e.destinations || []) {
        const number = d.level === null ? level.number : d.level;
        const target = number === level.number ? {number, width: level.width, height: level.height} : known.get(number);
        let broken = null;
        if (!target) broken = `the run wrote no level ${number}`;
        else if (target.width && (d.x < 0 || d.y < 0 || d.x >= target.width || d.y >= target.height)) {
          broken = `(${d.x}, ${d.y}) is outside level ${number}'s ${target.width} × ${target.height} map`;
        }
        destinations.push({from: i, member: d.member, level: number, x: d.x, y: d.y, entry: d.entry,
          here: number === level.number, broken});
      }
    });
    const unreached = [];
    level.events.forEach((e, i) => {
      if (e.part !== 'general' || e.id <= 0 || reached.has(e.id)) return;
      if (e.x >= 0 && e.y >= 0 && e.x < level.width && e.y < level.height) return;
      unreached.push(i);
    });
    return {chains, destinations, into, unreached};
  }

  // The drawing of the map itself, in cell units: zones, cells the design does not list or the
  // stop left unwritten, the grid, the sides, the markers and the entry points; and what the
  // legend lists. Each marker's spot (by event index) is kept for the links.
  function mapContent(level, placed) {
    const {width: w, height: h} = level;
    const out = [];
    const zoneOrder = new Map();
    level.zones.forEach((z) => {
      if (!zoneOrder.has(z.id)) zoneOrder.set(z.id, zoneOrder.size);
    });
    const zonePaths = new Map();
    let unlisted = '';
    let unwritten = '';
    const written = level.complete ? w * h : Math.min(w * h, level.cellsWritten);
    for (let y = 0; y < h; ++y) {
      let x = 0;
      while (x < w) {
        const i = y * w + x;
        if (i >= written) {
          unwritten += `M${x * U} ${y * U}h${(w - x) * U}v${U}h${-(w - x) * U}z`;
          break;
        }
        const z = level.zone[i];
        const missing = !level.listed[i];
        let end = x + 1;
        while (end < w && y * w + end < written && level.zone[y * w + end] === z &&
          !level.listed[y * w + end] === missing) ++end;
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
    if (unwritten) out.push(`<path fill="url(#lm-cut)" d="${unwritten}"/>`);

    let grid = '';
    for (let x = 0; x <= w; ++x) grid += `M${x * U} 0v${h * U}`;
    for (let y = 0; y <= h; ++y) grid += `M0 ${y * U}h${w * U}`;
    out.push(`<path class="lm-grid" d="${grid}"/>`);

    const sidePaths = sideStyles.map(() => '');
    const sideCounts = sideStyles.map(() => 0);
    const seg = U - 2 * inset;
    for (let i = 0; i < written; ++i) {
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
    const spots = new Map();
    let markers = 0;
    const layouts = [[[0.5, 0.5]], [[0.3, 0.3], [0.7, 0.7]], [[0.3, 0.3], [0.7, 0.3], [0.5, 0.7]],
      [[0.3, 0.3], [0.7, 0.3], [0.3, 0.7], [0.7, 0.7]]];
    const parts = [];
    const marker = (cls, e, i, cx, cy, r, x, y) => {
      const m = markerOf(e.type);
      // its fill and shape's classes, which a linked marker drawn above the faded ones takes too
      const look = `${classOf(e.type)}${m.shape === 'ring' ? ' lm-ring' : ''}`;
      parts.push(`<path class="${cls} ${look}" data-i="${i}" data-id="${e.id}" data-x="${x}" ` +
        `data-y="${y}" d="M${n2(cx)} ${n2(cy)}${shapePath(m.shape, r)}"/>`);
      spots.set(i, {cx, cy, r, building: cls === 'lm-bld', look});
    };
    for (const [cell, list] of placed.byCell) {
      const x = cell % w;
      const y = Math.floor(cell / w);
      const layout = layouts[Math.min(list.length, 4) - 1];
      const r = list.length === 1 ? U * 0.3 : U * 0.2;
      list.forEach((i, n) => {
        const e = level.events[i];
        typeCounts.set(e.type, (typeCounts.get(e.type) || 0) + 1);
        const [fx, fy] = layout[Math.min(n, layout.length - 1)];
        const cx = x * U + fx * U;
        const cy = y * U + fy * U;
        marker('lm-ev', e, i, cx, cy, r, x, y);
        ++markers;
        // A Small Town's buildings are events of their own without a place: the engine reaches
        // them through the town, so they stand round its marker.
        const buildings = (e.buildings || []).map((b) => placed.indexOf.get(b.id)).filter((b) => b !== undefined);
        buildings.forEach((b, k) => {
          const angle = (2 * Math.PI * k) / buildings.length - Math.PI / 2;
          marker('lm-bld', level.events[b], b, cx + Math.cos(angle) * r * 1.4, cy + Math.sin(angle) * r * 1.4,
            U * 0.09, x, y);
        });
      });
    }
    out.push(`<g class="lm-evs">${parts.join('')}</g>`);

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
      out.push(`<path class="lm-entry" d="M${pts.map(([px, py]) => `${n2(cx + px)} ${n2(cy + py)}`)
        .join('L')}z"><title>entry point ${e.index}, facing ${xml(e.facing)}</title></path>`);
    }
    return {body: out.join(''), spots, markers, typeCounts, sideCounts, zoneOrder, unlisted, unwritten};
  }

  // What the legend lists, each item with its swatch drawn at size font (SVG units) and its text.
  function legendItems(level, content, font, k) {
    const items = [];
    for (const [z, order] of content.zoneOrder) {
      const known = level.zones.find((zone) => zone.id === z);
      const name = known ? `${known.name || `Zone ${z}`} (zone ${z})` : `zone ${z} (not in the level's zones)`;
      items.push({swatch: `<rect width="${font}" height="${font * 0.8}" y="${-font * 0.7}" fill="${
        zoneColours[order % zoneColours.length]}" stroke="#c8ccd6" stroke-width="${0.5 * k}"/>`, text: name});
    }
    if (content.unlisted) {
      items.push({swatch: `<rect width="${font}" height="${font * 0.8}" y="${-font * 0.7}" fill="url(#lm-hatch)"/>`,
        text: 'cell not in the design'});
    }
    if (content.unwritten) {
      items.push({swatch: `<rect width="${font}" height="${font * 0.8}" y="${-font * 0.7}" fill="url(#lm-cut)"/>`,
        text: 'not written: the run stopped'});
    }
    content.sideCounts.forEach((count, kind) => {
      if (!count) return;
      items.push({swatch: `<path class="lm-s${kind}" d="M0 ${-font * 0.3}h${font * 1.4}"/>`,
        text: `${window.morvResults.sideNames[kind]} (${count})`, wide: 1.4});
    });
    if (level.entries.length) {
      items.push({swatch: `<path class="lm-entry" d="M${font * 0.5} ${-font * 0.75}L${font} ${font * 0.1}L0 ${font * 0.1}z"/>`,
        text: 'entry point, pointing where it faces'});
    }
    [...content.typeCounts].sort((a, b) => (typeIndex.get(a[0]) ?? 99) - (typeIndex.get(b[0]) ?? 99))
      .forEach(([type, count]) => {
        const m = markerOf(type);
        items.push({
          swatch: `<path class="${classOf(type)}${m.shape === 'ring' ? ' lm-ring' : ''}" stroke="#1d2330" ` +
            `stroke-width="${0.6 * k}" d="M${n2(font / 2)} ${n2(-font * 0.3)}${shapePath(m.shape, font * 0.42)}"/>`,
          text: `${type || '(no type)'} ${m.code} (${count})`, marker: {type, shape: m.shape, colour: m.colour, code: m.code},
        });
      });
    return items;
  }

  const defs = (k) => `<defs><pattern id="lm-hatch" width="${U / 2}" height="${U / 2}" patternUnits="userSpaceOnUse">` +
    `<rect width="${U / 2}" height="${U / 2}" fill="#f4f5f7"/><path d="M0 ${U / 2}L${U / 2} 0" stroke="#c8ccd6" ` +
    `stroke-width="${0.4 * k}"/></pattern><pattern id="lm-cut" width="${U}" height="${U}" patternUnits="userSpaceOnUse">` +
    `<rect width="${U}" height="${U}" fill="#eceef2"/><path d="M0 0L${U} ${U}M${U} 0L0 ${U}" stroke="#b8bdc8" ` +
    `stroke-width="${0.3 * k}"/></pattern></defs>`;

  function titleOf(level) {
    const written = level.events.filter((e) => !e.cut).length;
    const events = level.complete ? `${level.events.length} event${level.events.length === 1 ? '' : 's'}` :
      `cut short by the stop: ${written} event${written === 1 ? '' : 's'} written`;
    return `Level ${level.number}${level.name ? ` · ${level.name}` : ''} · ${level.width} × ${level.height} · ${events}`;
  }

  // The short codes of the markers in the rectangle [x0, x1) x [y0, y1) of cells, for a font of
  // font SVG units.
  function codesIn(level, content, font, x0, y0, x1, y1, least = 0) {
    const out = [];
    for (const [i, spot] of content.spots) {
      if (spot.building) continue;
      const x = spot.cx / U;
      const y = spot.cy / U;
      if (x < x0 || x >= x1 || y < y0 || y >= y1) continue;
      const type = level.events[i].type;
      const t = typeIndex.has(type) ? typeIndex.get(type) : 'x';
      out.push(`<text class="lm-code lm-c${t}" x="${n2(spot.cx)}" y="${n2(spot.cy)}" font-size="${
        n2(Math.max(least, Math.min(font, spot.r * 1.1)))}">${xml(markerOf(type).code)}</text>`);
    }
    return out.join('');
  }

  // The picture as an SVG document of its own, at cellPx pixels a cell: the title, the map with
  // its coordinates (and the markers' codes from 16 pixels a cell on), and the legend.
  function svgDocument(level, content, cellPx) {
    const {width: w, height: h} = level;
    const k = U / cellPx;
    const font = 12 * k;
    const pad = 16 * k;
    const mapW = w * U;
    const mapH = h * U;
    const every = labelStep(cellPx);
    const labels = [];
    for (let x = 0; x < w; x += every) {
      labels.push(`<text class="lm-label" x="${x * U + U / 2}" y="${-4 * k}" text-anchor="middle">${x}</text>`);
    }
    for (let y = 0; y < h; y += every) {
      labels.push(`<text class="lm-label" x="${-4 * k}" y="${y * U + U / 2 + font / 3}" text-anchor="end">${y}</text>`);
    }
    const codes = cellPx >= 16 ? codesIn(level, content, 11 * k, 0, 0, w, h, 8 * k) : '';
    const title = titleOf(level);
    const minWidth = Math.max(520 * k, (Math.min(title.length, 160) + 10) * font * 0.62);
    const totalW = Math.max(mapW + 2 * pad, minWidth);
    const legend = [];
    let lx = 0;
    let ly = font * 1.2;
    for (const item of legendItems(level, content, font, k)) {
      const itemW = font * ((item.wide || 1) + 0.6) + item.text.length * font * 0.56 + font;
      if (lx > 0 && lx + itemW > totalW - pad) {
        lx = 0;
        ly += font * 1.5;
      }
      legend.push(`<g transform="translate(${n2(lx)} ${n2(ly)})">${item.swatch}<text x="${font * ((item.wide || 1) + 0.4)}" ` +
        `font-size="${font}">${xml(item.text)}</text></g>`);
      lx += itemW;
    }
    const legendH = ly + font;
    const warning = level.complete ? '' : 'The file is incomplete: the run stopped while writing it.';
    const titleH = font * (warning ? 3.4 : 2);
    const x0 = -pad;
    const y0 = -pad - titleH;
    const vbW = totalW;
    const vbH = titleH + pad + mapH + font + legendH + pad / 2;
    const pxW = Math.round(vbW / k);
    const pxH = Math.round(vbH / k);
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" class="level-map" viewBox="${n2(x0)} ${n2(y0)} ${n2(vbW)} ${n2(vbH)}" ` +
      `width="${pxW}" height="${pxH}" font-size="${font}" role="img" aria-label="${xml(title)}">` +
      `<style>${style(k)}</style>${defs(k)}` +
      `<rect x="${n2(x0)}" y="${n2(y0)}" width="${n2(vbW)}" height="${n2(vbH)}" fill="#fff"/>` +
      `<text x="${n2(x0 + pad / 2)}" y="${n2(y0 + font * 1.3)}" font-size="${font * 1.15}" font-weight="600">${xml(title)}</text>` +
      (warning ? `<text x="${n2(x0 + pad / 2)}" y="${n2(y0 + font * 2.7)}" fill="#a1261b">${warning}</text>` : '') +
      `<rect width="${mapW}" height="${mapH}" fill="#fff" stroke="#c8ccd6" stroke-width="${0.5 * k}"/>` +
      content.body + codes + labels.join('') +
      `<g transform="translate(0 ${mapH + font})">${legend.join('')}</g></svg>`;
    return {svg, width: pxW, height: pxH};
  }

  // Coordinates every cell when a cell has room for its number, else every 2nd, 5th, 10th, ...
  function labelStep(cellPx) {
    for (const step of [1, 2, 5, 10, 20, 25, 50]) if (step * cellPx >= 22) return step;
    return 100;
  }

  // The size a map is first drawn at, in pixels a cell: a small map large, a large one whole.
  const fitCell = (level) => Math.max(5, Math.min(56, Math.floor(560 / Math.max(level.width, level.height, 1))));

  // An arrow from (x1, y1) to (x2, y2), each end held off by its own radius, bent a little so that
  // links both ways stay apart; its head drawn as a triangle of size head.
  function arrow(x1, y1, x2, y2, r1, r2, head) {
    const dx = x2 - x1;
    const dy = y2 - y1;
    const length = Math.hypot(dx, dy) || 1;
    const ux = dx / length;
    const uy = dy / length;
    const sx = x1 + ux * r1;
    const sy = y1 + uy * r1;
    const ex = x2 - ux * r2;
    const ey = y2 - uy * r2;
    const bend = Math.min(length * 0.15, U * 2);
    const qx = (sx + ex) / 2 - uy * bend;
    const qy = (sy + ey) / 2 + ux * bend;
    // The head points along the curve's last stretch.
    const tx = ex - qx;
    const ty = ey - qy;
    const tl = Math.hypot(tx, ty) || 1;
    const hx = tx / tl;
    const hy = ty / tl;
    const line = `M${n2(sx)} ${n2(sy)}Q${n2(qx)} ${n2(qy)} ${n2(ex)} ${n2(ey)}`;
    const tip = `M${n2(ex)} ${n2(ey)}L${n2(ex - hx * head - hy * head * 0.5)} ${n2(ey - hy * head + hx * head * 0.5)}` +
      `L${n2(ex - hx * head + hy * head * 0.5)} ${n2(ey - hy * head - hx * head * 0.5)}z`;
    return {line, tip};
  }

  // Draws the level into container and wires it up. options: text() gives the level file's text
  // (for an event's part of it), designLine(n) shows line n of the design, sourceLine(i) gives the
  // design line of event i's source event, levels lists the run's levels ({number, name, width,
  // height}), openLevel(number, x, y) shows another level with a cell marked, warnings are the
  // run's warning records of this level. Gives the time the drawing took, its figures and its
  // controls.
  function render(container, level, options) {
    const started = performance.now();
    container.textContent = '';
    const placed = placeEvents(level);
    const content = mapContent(level, placed);
    const links = levelLinks(level, placed, options.levels || []);
    const warnings = options.warnings || [];
    const {width: w, height: h} = level;

    const title = document.createElement('h3');
    title.className = 'map-title';
    title.textContent = titleOf(level);
    container.appendChild(title);
    if (level.encoding === 'windows-1252') {
      const note = document.createElement('p');
      note.className = 'note encoding-note';
      note.textContent = 'This level file\'s texts are not UTF-8: they are shown as Windows-1252, the design tool\'s ' +
        'encoding on Windows. The engine gets their bytes as they are.';
      container.appendChild(note);
    }

    const tools = document.createElement('div');
    tools.className = 'map-tools';
    const button = (label, title, action) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.title = title;
      b.addEventListener('click', action);
      tools.appendChild(b);
      return b;
    };
    button('+', 'Zoom in (+)', () => zoomBy(1.25));
    button('−', 'Zoom out (−)', () => zoomBy(0.8));
    button('Fit', 'The whole map (0)', () => fit());
    const allLabel = document.createElement('label');
    allLabel.className = 'all-links';
    const all = document.createElement('input');
    all.type = 'checkbox';
    allLabel.append(all, ' all links of the level');
    tools.appendChild(allLabel);
    const scaleText = document.createElement('span');
    scaleText.className = 'note map-scale';
    tools.appendChild(scaleText);
    container.appendChild(tools);

    const row = document.createElement('div');
    row.className = 'map-row';
    const frame = document.createElement('div');
    frame.className = 'map-frame';
    const viewport = document.createElement('div');
    viewport.className = 'map-view';
    viewport.tabIndex = 0;
    viewport.setAttribute('role', 'application');
    viewport.setAttribute('aria-label', `${titleOf(level)}: arrows pan, + and - zoom, 0 fits the map`);
    // A small map's view is no taller than the map at its first size; a large one's is 34rem.
    viewport.style.height = `${Math.round(Math.min(544, Math.max(240, h * fitCell(level) + 70)))}px`;
    const top = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    top.setAttribute('class', 'map-ruler map-ruler-x');
    const left = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    left.setAttribute('class', 'map-ruler map-ruler-y');
    // Three sheets: the rules that stay (with those of the legend's swatches, drawn at one unit a
    // pixel), the markers' outlines, and the sizes that follow the view (apply() sets the last two).
    const k0 = U / fitCell(level);
    viewport.innerHTML = `<svg xmlns="http://www.w3.org/2000/svg" class="level-map" role="img" aria-label="${
      xml(titleOf(level))}"><style>${scoped('.level-map', fixedRules())}${style(1, '.map-legend')}</style>` +
      `<style></style><style></style>${defs(k0)}<rect width="${w * U}" height="${h * U}" fill="#fff" ` +
      `stroke="#c8ccd6" stroke-width="0.3"/>${content.body}` +
      `<g class="lm-warns"></g><g class="lm-codes"></g><g class="lm-links"></g><g class="lm-marks"></g></svg>`;
    viewport.append(top, left);
    const tip = document.createElement('div');
    tip.className = 'map-tip';
    tip.hidden = true;
    tip.setAttribute('role', 'tooltip');
    frame.append(viewport, tip);

    const legend = document.createElement('ul');
    legend.className = 'map-legend';
    for (const item of legendItems(level, content, 12, 1)) {
      const li = document.createElement('li');
      if (item.marker) {
        li.dataset.type = item.marker.type;
        li.dataset.shape = item.marker.shape;
        li.dataset.colour = item.marker.colour;
        li.dataset.code = item.marker.code;
      }
      // Its swatch takes its rules and patterns from the map's own sheet and definitions.
      li.innerHTML = `<svg width="${(item.wide || 1) * 12 + 2}" height="14" viewBox="-1 -11 ${(item.wide || 1) * 12 + 2} 14">` +
        `${item.swatch}</svg>`;
      li.append(item.text);
      legend.appendChild(li);
    }
    frame.appendChild(legend);
    row.appendChild(frame);

    const side = document.createElement('aside');
    side.className = 'unplaced';
    // A list beside the map, of at most 300 entries; rest says where the others are.
    const list = (heading, entries, empty, cls, rest = 'in the level file') => {
      const section = document.createElement('section');
      section.className = cls;
      const head = document.createElement('h4');
      head.textContent = `${heading} (${entries.length})`;
      section.appendChild(head);
      if (entries.length === 0) {
        if (empty) {
          const none = document.createElement('p');
          none.className = 'note';
          none.textContent = empty;
          section.appendChild(none);
        }
      } else {
        const ul = document.createElement('ul');
        for (const [text, i] of entries.slice(0, 300)) {
          const li = document.createElement('li');
          if (i === null) {
            li.textContent = text;
          } else {
            const b = document.createElement('button');
            b.type = 'button';
            b.className = 'link';
            b.dataset.i = String(i);
            b.textContent = text;
            li.appendChild(b);
          }
          ul.appendChild(li);
        }
        section.appendChild(ul);
        if (entries.length > 300) {
          const more = document.createElement('p');
          more.className = 'note';
          more.textContent = `and ${entries.length - 300} more, ${rest}`;
          section.appendChild(more);
        }
      }
      side.appendChild(section);
    };
    const written = level.events.filter((e) => !e.cut).length;
    list('Events without a place', placed.unplaced.map(({i, building}) =>
      [describe(level.events[i], building, level, options.sourceLine ? options.sourceLine(i) : 0), i]),
    level.complete ? 'Every event of this level is on the map.' :
      `The run stopped while writing this file: ${written} event${written === 1 ? '' : 's'} written, ` +
      'all of them on the map.', 'side-unplaced');
    list('Reached by nothing', links.unreached.map((i) => [`${level.events[i].id} · ${level.events[i].type || '(no type)'}` +
      ' — no place, and no event or step chains to it', i]), null, 'side-unreached');
    const eventByWarning = (r) => (r.event !== null && placed.indexOf.has(r.event) ? placed.indexOf.get(r.event) : null);
    // Each event's warnings, by the event's index.
    const warningsOf = new Map();
    for (const r of warnings) {
      const i = eventByWarning(r);
      if (i === null) continue;
      if (!warningsOf.has(i)) warningsOf.set(i, []);
      warningsOf.get(i).push(r);
    }
    list('Broken references', warnings.map((r) => [`${r.event !== null ? `event ${r.event}: ` : ''}${r.message}` +
      `${r.line !== null ? ` (design line ${r.memberLine ?? r.line})` : ''}`, eventByWarning(r)]), null, 'side-warnings',
    'in the table of reports');
    row.appendChild(side);
    container.appendChild(row);

    const detail = document.createElement('section');
    detail.className = 'event-part';
    detail.hidden = true;
    container.appendChild(detail);

    const svg = viewport.querySelector('svg.level-map');
    const [, markerSheet, viewSheet] = svg.querySelectorAll('style');
    const codeLayer = svg.querySelector('.lm-codes');
    const linkLayer = svg.querySelector('.lm-links');
    const markLayer = svg.querySelector('.lm-marks');
    const warnLayer = svg.querySelector('.lm-warns');
    const elements = new Map();
    for (const el of svg.querySelectorAll('.lm-ev, .lm-bld')) elements.set(Number(el.dataset.i), el);

    // The warnings at their events: a red mark on each warned event's marker, all of them one
    // path (a level can have thousands); the pointer goes through it to the marker, whose tip
    // lists the warnings.
    let marks = '';
    for (const i of warningsOf.keys()) {
      const spot = content.spots.get(i);
      if (!spot) continue;
      const r = Math.max(spot.r * 0.45, U * 0.08);
      marks += `M${n2(spot.cx + spot.r * 0.8)} ${n2(spot.cy - spot.r - r)}l${n2(r)} ${n2(r * 1.7)}h${n2(-2 * r)}z`;
    }
    if (marks) warnLayer.innerHTML = `<path class="lm-warn" d="${marks}"/>`;

    // The view: s pixels a cell, the map's point (ox, oy) at the top left corner of the view.
    const ruler = {x: 30, y: 18};
    const view = {s: fitCell(level), ox: 0, oy: 0, vw: 0, vh: 0, fit: fitCell(level)};
    let focus = null;
    let pinned = null;
    let marked = null;
    let codesShown = '';
    let linksDrawn = 'none';
    let linkedShown = [];

    function measure() {
      const box = viewport.getBoundingClientRect();
      view.vw = Math.max(100, box.width - ruler.x);
      view.vh = Math.max(100, box.height - ruler.y);
    }
    function fitScale() {
      return Math.max(0.5, Math.min(56, (view.vw - 24) / Math.max(w, 1), (view.vh - 24) / Math.max(h, 1)));
    }
    const minScale = () => Math.min(view.fit, 2) / 2;
    const maxScale = () => Math.max(72, view.fit);

    function apply() {
      const k = U / view.s;
      svg.setAttribute('viewBox', `${n2(view.ox)} ${n2(view.oy)} ${n2(view.vw * k)} ${n2(view.vh * k)}`);
      svg.setAttribute('width', String(Math.round(view.vw)));
      svg.setAttribute('height', String(Math.round(view.vh)));
      viewSheet.textContent = scoped('.level-map', viewRules(k));
      const outlines = scoped('.level-map', markerRules(k, true));
      if (markerSheet.textContent !== outlines) markerSheet.textContent = outlines;
      // The coordinates along the top and the left follow the view.
      const step = labelStep(view.s);
      const x0 = Math.max(0, Math.floor(view.ox / U / step) * step);
      const y0 = Math.max(0, Math.floor(view.oy / U / step) * step);
      let xs = '';
      // A number whose cell's middle is out of view is left out, so that none stands in the corner.
      for (let x = x0; x < w && (x * U - view.ox) / k < view.vw; x += step) {
        if (((x + 0.5) * U - view.ox) / k < 6) continue;
        xs += `<text x="${n2(ruler.x + ((x + 0.5) * U - view.ox) / k)}" y="13" text-anchor="middle">${x}</text>`;
      }
      let ys = '';
      for (let y = y0; y < h && (y * U - view.oy) / k < view.vh; y += step) {
        if (((y + 0.5) * U - view.oy) / k < 4) continue;
        ys += `<text x="${ruler.x - 4}" y="${n2(ruler.y + ((y + 0.5) * U - view.oy) / k + 4)}" text-anchor="end">${y}</text>`;
      }
      top.innerHTML = xs;
      left.innerHTML = ys;
      // The codes of the markers in view, from 16 pixels a cell.
      const cx0 = Math.floor(view.ox / U) - 1;
      const cy0 = Math.floor(view.oy / U) - 1;
      const cx1 = Math.ceil((view.ox + view.vw * k) / U) + 1;
      const cy1 = Math.ceil((view.oy + view.vh * k) / U) + 1;
      const wantCodes = view.s >= 16 ? `${cx0} ${cy0} ${cx1} ${cy1} ${view.s}` : '';
      if (wantCodes !== codesShown) {
        codeLayer.innerHTML = wantCodes ? codesIn(level, content, 11 * k, cx0, cy0, cx1, cy1, 8 * k) : '';
        codesShown = wantCodes;
      }
      drawLinks();
      scaleText.textContent = `${view.s < 10 ? view.s.toFixed(1) : Math.round(view.s)} px a cell` +
        (view.s >= 16 ? '' : '; codes from 16');
    }
    function clampOrigin() {
      const k = U / view.s;
      const spanX = view.vw * k;
      const spanY = view.vh * k;
      const slack = 2 * U;
      view.ox = spanX >= w * U ? (w * U - spanX) / 2 : Math.min(Math.max(view.ox, -slack), w * U - spanX + slack);
      view.oy = spanY >= h * U ? (h * U - spanY) / 2 : Math.min(Math.max(view.oy, -slack), h * U - spanY + slack);
    }
    function zoomAt(factor, px, py) {
      const s = Math.min(maxScale(), Math.max(minScale(), view.s * factor));
      const k = U / view.s;
      const mx = view.ox + px * k;
      const my = view.oy + py * k;
      view.s = s;
      view.ox = mx - (px * U) / s;
      view.oy = my - (py * U) / s;
      clampOrigin();
      apply();
    }
    function zoomBy(factor) {
      zoomAt(factor, view.vw / 2, view.vh / 2);
    }
    function fit() {
      measure();
      view.fit = fitScale();
      view.s = view.fit;
      clampOrigin();
      apply();
    }
    function panBy(dx, dy) {
      const k = U / view.s;
      view.ox += dx * k;
      view.oy += dy * k;
      clampOrigin();
      apply();
    }
    // Shows the map about cell (x, y) at scale pixels a cell.
    function lookAt(x, y, scale) {
      view.s = Math.min(maxScale(), Math.max(minScale(), scale));
      view.ox = (x + 0.5) * U - (view.vw / 2) * (U / view.s);
      view.oy = (y + 0.5) * U - (view.vh / 2) * (U / view.s);
      clampOrigin();
      apply();
    }
    // Shows cell (x, y) at least 24 pixels a cell, in the middle of the view, marked.
    function markCell(x, y) {
      marked = {x, y};
      if (x >= 0 && y >= 0 && x < w && y < h) {
        view.s = Math.min(maxScale(), Math.max(view.s, 24));
        view.ox = (x + 0.5) * U - (view.vw / 2) * (U / view.s);
        view.oy = (y + 0.5) * U - (view.vh / 2) * (U / view.s);
        clampOrigin();
        markLayer.innerHTML = `<rect class="lm-mark" x="${x * U}" y="${y * U}" width="${U}" height="${U}"/>`;
      } else {
        markLayer.innerHTML = '';
      }
      apply();
    }

    // The links of the event in focus (pointed at or chosen), or all of the level's: arrows to
    // the events it chains to, dashed ones from those that chain to it, and its destinations to
    // the map's edge with the level and cell they lead to.
    function drawLinks() {
      const k = U / view.s;
      const key = all.checked || focus !== null ? `${all.checked ? 'all' : focus} ${view.s} ${view.ox} ${view.oy}` : 'none';
      if (key === linksDrawn) return;
      linksDrawn = key;
      for (const el of linkedShown) el.classList.remove('lm-linked');
      linkedShown = [];
      if (key === 'none') {
        linkLayer.innerHTML = '';
        svg.classList.remove('lm-focus');
        return;
      }
      const head = Math.max(U * 0.22, 7 * k);
      const lines = {out: '', in: '', broken: ''};
      const tips = {out: '', in: '', broken: ''};
      const labels = [];
      const linked = new Set();
      const add = (kind, a) => {
        lines[kind] += a.line;
        tips[kind] += a.tip;
      };
      const chainsShown = all.checked ? links.chains : links.chains.filter((c) => c.from === focus || c.to === focus);
      for (const c of chainsShown) {
        const from = content.spots.get(c.from);
        if (!from) continue;
        linked.add(c.from);
        if (c.to === null) {
          // A chain to an id the level has none of: a short red arrow to a question mark.
          const ex = from.cx + U * 0.9;
          const ey = from.cy - U * 0.9;
          add('broken', arrow(from.cx, from.cy, ex, ey, from.r, U * 0.18, head));
          labels.push(`<g class="lm-dest lm-broken lm-nochain" data-id="${c.id}"><rect x="${n2(ex - U * 0.18)}" ` +
            `y="${n2(ey - U * 0.18 - 11 * k)}" width="${n2(U * 0.36 + c.id.toString().length * 7 * k + 60 * k)}" ` +
            `height="${n2(15 * k)}" rx="${n2(3 * k)}"/><text x="${n2(ex - U * 0.1)}" y="${n2(ey - U * 0.18)}" ` +
            `font-size="${n2(11 * k)}">${c.id}: no such event</text><title>${xml(c.member)} names event ${c.id}, ` +
            'which this level does not have</title></g>');
          continue;
        }
        const to = content.spots.get(c.to);
        if (!to) continue;
        linked.add(c.to);
        add(!all.checked && c.to === focus && c.from !== focus ? 'in' : 'out',
          arrow(from.cx, from.cy, to.cx, to.cy, from.r, to.r, head));
      }
      const destinationsShown = all.checked ? links.destinations : links.destinations.filter((d) => d.from === focus);
      destinationsShown.forEach((d, n) => {
        const from = content.spots.get(d.from);
        if (!from) return;
        linked.add(d.from);
        const label = `${d.broken ? '✕ ' : '→ '}Level ${d.level} · (${d.x}, ${d.y})${d.broken ? `: ${d.broken}` : ''}`;
        if (d.here && !d.broken) {
          add('out', arrow(from.cx, from.cy, (d.x + 0.5) * U, (d.y + 0.5) * U, from.r, U * 0.3, head));
        }
        // To the nearest edge of the map, the label beyond it.
        const edges = [[from.cx, 'left'], [w * U - from.cx, 'right'], [from.cy, 'top'], [h * U - from.cy, 'bottom']];
        const edge = d.here && !d.broken ? null : edges.sort((a, b) => a[0] - b[0])[0][1];
        const offset = n * 17 * k;
        const fontPx = 11 * k;
        const labelW = label.length * fontPx * 0.58 + 8 * k;
        let ex;
        let ey;
        let lx;
        let ly;
        if (edge === null) {
          ex = (d.x + 0.5) * U;
          ey = (d.y + 0.5) * U;
          lx = ex + U * 0.4;
          ly = ey - U * 0.4 - 15 * k;
        } else {
          ex = edge === 'left' ? -U * 0.3 : edge === 'right' ? w * U + U * 0.3 : from.cx;
          ey = edge === 'top' ? -U * 0.3 : edge === 'bottom' ? h * U + U * 0.3 : from.cy;
          add(d.broken ? 'broken' : 'out', arrow(from.cx, from.cy, ex, ey, from.r, 0, head));
          lx = edge === 'left' ? ex - labelW - 2 * k : edge === 'right' ? ex + 2 * k : ex - labelW / 2;
          ly = edge === 'top' ? ey - 17 * k - offset : edge === 'bottom' ? ey + 2 * k + offset : ey - 7.5 * k + offset;
        }
        // Kept inside the view, so that it can be read and clicked whatever the zoom.
        lx = Math.max(view.ox + 2 * k, Math.min(lx, view.ox + view.vw * k - labelW - 2 * k));
        ly = Math.max(view.oy + 2 * k, Math.min(ly, view.oy + view.vh * k - 17 * k));
        labels.push(`<g class="lm-dest${d.broken ? ' lm-broken' : ''}" tabindex="0" role="link" data-level="${d.level}" ` +
          `data-x="${d.x}" data-y="${d.y}" data-from="${level.events[d.from].id}"><rect x="${n2(lx)}" y="${n2(ly)}" ` +
          `width="${n2(labelW)}" height="${n2(15 * k)}" rx="${n2(3 * k)}"/><text x="${n2(lx + 4 * k)}" ` +
          `y="${n2(ly + 11 * k)}" font-size="${n2(fontPx)}">${xml(label)}</text><title>${xml(d.member)} of event ${
            level.events[d.from].id}${d.entry !== null ? `, entry point ${d.entry}` : ''}${d.broken ? '' :
            ': click to open it there'}</title></g>`);
      });
      // While the rest fades, the linked markers are drawn again above it, the one in focus as chosen.
      const fading = !all.checked && focus !== null;
      let paths = '';
      for (const i of fading ? linked : []) {
        const el = elements.get(i);
        if (!el) continue;
        paths += `<path class="lm-lit ${content.spots.get(i).look}${i === focus ? ' lm-on' : ''}" ` +
          `d="${el.getAttribute('d')}"/>`;
      }
      for (const kind of ['out', 'in', 'broken']) {
        const cls = kind === 'out' ? '' : ` lm-${kind}`;
        if (lines[kind]) paths += `<path class="lm-link${cls}" d="${lines[kind]}"/><path class="lm-head${cls}" d="${tips[kind]}"/>`;
      }
      linkLayer.innerHTML = paths + labels.join('');
      svg.classList.toggle('lm-focus', fading);
      for (const i of linked) {
        const el = elements.get(i);
        if (!el) continue;
        el.classList.add('lm-linked');
        linkedShown.push(el);
      }
    }
    all.addEventListener('change', () => {
      linksDrawn = null;
      drawLinks();
    });

    const markerAt = (target) => (target instanceof Element ? target.closest('.lm-ev, .lm-bld') : null);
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
      const out = links.chains.filter((c) => c.from === i && !(e.buildings && c.member.startsWith('building ')));
      if (out.length) lines.push(`chains to ${out.map((c) => `${c.id}${c.to === null ? ' (none such)' : ''}`).join(', ')}`);
      const inward = links.into.get(i) || [];
      if (inward.length) lines.push(`chained to from ${[...new Set(inward.map((c) => level.events[c.from].id))].join(', ')}`);
      for (const d of links.destinations.filter((x) => x.from === i)) {
        lines.push(`leads to level ${d.level}, (${d.x}, ${d.y})${d.broken ? `: ${d.broken}` : ''}`);
      }
      for (const r of warningsOf.get(i) || []) lines.push(`⚠ ${r.message}`);
      for (const line of lines) {
        const p = document.createElement('span');
        p.textContent = line;
        tip.appendChild(p);
      }
      tip.hidden = false;
      const box = marker.getBoundingClientRect();
      const outer = frame.getBoundingClientRect();
      tip.style.left = `${Math.max(0, Math.min(box.right - outer.left + 6, outer.width - 260))}px`;
      tip.style.top = `${box.bottom - outer.top + 6}px`;
    }
    function setFocus(i) {
      if (focus === i) return;
      focus = i;
      drawLinks();
    }
    svg.addEventListener('pointerover', (event) => {
      const marker = markerAt(event.target);
      if (marker && !pinned && !drag) {
        showTip(marker);
        setFocus(Number(marker.dataset.i));
      }
    });
    svg.addEventListener('pointerout', (event) => {
      if (markerAt(event.target) && !pinned) {
        tip.hidden = true;
        setFocus(null);
      }
    });
    function choose(i) {
      if (pinned) pinned.classList.remove('lm-on');
      pinned = elements.get(i) || null;
      if (pinned) {
        pinned.classList.add('lm-on');
        showTip(pinned);
      }
      setFocus(i);
      showPart(i);
    }
    svg.addEventListener('click', (event) => {
      if (moved) return;
      const dest = event.target instanceof Element ? event.target.closest('.lm-dest[data-level]') : null;
      if (dest) {
        if (!dest.classList.contains('lm-broken') && options.openLevel) {
          options.openLevel(Number(dest.dataset.level), Number(dest.dataset.x), Number(dest.dataset.y));
        }
        return;
      }
      const marker = markerAt(event.target);
      if (!marker) {
        if (pinned) pinned.classList.remove('lm-on');
        pinned = null;
        tip.hidden = true;
        setFocus(null);
        return;
      }
      choose(Number(marker.dataset.i));
    });
    svg.addEventListener('keydown', (event) => {
      const dest = event.target instanceof Element ? event.target.closest('.lm-dest[data-level]') : null;
      if (dest && event.key === 'Enter') {
        event.stopPropagation();
        dest.dispatchEvent(new MouseEvent('click', {bubbles: true}));
      }
    });
    side.addEventListener('click', (event) => {
      const b = event.target instanceof Element ? event.target.closest('button[data-i]') : null;
      if (!b) return;
      const i = Number(b.dataset.i);
      const spot = content.spots.get(i);
      if (spot && !spot.building) markCell(level.events[i].x, level.events[i].y);
      if (spot) choose(i);
      else showPart(i);
    });

    // Wheel and pinch (a trackpad's pinch comes as a wheel with ctrlKey), dragging with one
    // pointer, pinching with two.
    const pointers = new Map();
    let drag = null;
    let moved = false;
    const local = (event) => {
      const box = viewport.getBoundingClientRect();
      return [event.clientX - box.left - ruler.x, event.clientY - box.top - ruler.y];
    };
    viewport.addEventListener('wheel', (event) => {
      event.preventDefault();
      const [px, py] = local(event);
      const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 400 : 1;
      zoomAt(Math.exp(-event.deltaY * unit * (event.ctrlKey ? 0.01 : 0.002)), px, py);
    }, {passive: false});
    viewport.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      pointers.set(event.pointerId, local(event));
      moved = false;
      drag = {start: local(event), ox: view.ox, oy: view.oy, distance: null};
      if (pointers.size === 2) {
        const [a, b] = [...pointers.values()];
        drag.distance = Math.hypot(a[0] - b[0], a[1] - b[1]);
        drag.scale = view.s;
      }
    });
    viewport.addEventListener('pointermove', (event) => {
      if (!drag || !pointers.has(event.pointerId)) return;
      pointers.set(event.pointerId, local(event));
      if (pointers.size >= 2 && drag.distance) {
        const [a, b] = [...pointers.values()];
        const distance = Math.hypot(a[0] - b[0], a[1] - b[1]);
        zoomAt((drag.scale * distance) / drag.distance / view.s, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2);
        moved = true;
        return;
      }
      const [px, py] = local(event);
      if (!moved && Math.hypot(px - drag.start[0], py - drag.start[1]) < 4) return;
      if (!moved) viewport.setPointerCapture(event.pointerId);
      moved = true;
      tip.hidden = true;
      const k = U / view.s;
      view.ox = drag.ox - (px - drag.start[0]) * k;
      view.oy = drag.oy - (py - drag.start[1]) * k;
      clampOrigin();
      apply();
    });
    const release = (event) => {
      pointers.delete(event.pointerId);
      if (pointers.size === 0) {
        drag = null;
        // The click that ends a drag is not a choice; the next one is.
        setTimeout(() => {
          moved = false;
        }, 0);
      }
    };
    viewport.addEventListener('pointerup', release);
    viewport.addEventListener('pointercancel', release);
    viewport.addEventListener('keydown', (event) => {
      const steps = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
      if (event.key === '+' || event.key === '=') zoomBy(1.25);
      else if (event.key === '-' || event.key === '_') zoomBy(0.8);
      else if (event.key === '0') fit();
      else if (steps[event.key]) panBy(steps[event.key][0] * view.vw / (event.shiftKey ? 2 : 8),
        steps[event.key][1] * view.vh / (event.shiftKey ? 2 : 8));
      else return;
      event.preventDefault();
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
      const designLine = e.line > 0 ? e.line : options.sourceLine ? options.sourceLine(i) : 0;
      if (designLine > 0) {
        const link = document.createElement('button');
        link.type = 'button';
        link.className = 'link';
        link.textContent = `show design line ${designLine}`;
        link.addEventListener('click', () => options.designLine(designLine));
        detail.appendChild(link);
      }
      const pre = document.createElement('pre');
      const limit = 20000;
      pre.textContent = part.length > limit ? `${part.slice(0, limit)}\n…` : part;
      detail.appendChild(pre);
      detail.hidden = false;
    }

    fit();
    // Layout now, so the time includes it.
    frame.getBoundingClientRect();
    return {
      ms: performance.now() - started, markers: content.markers, unplaced: placed.unplaced.length,
      links, zoomBy, fit, panBy, markCell, lookAt, choose,
      view: () => ({scale: view.s, fit: view.fit, x: view.ox / U, y: view.oy / U, marked, codes: codeLayer.childElementCount}),
      // The picture to save: at the view's size a cell (codes from 16 pixels, as on the page), at
      // least the size the map is first drawn at and at most 32 pixels a cell.
      picture: () => svgDocument(level, content, Math.max(fitCell(level), Math.min(32, Math.round(view.s)))),
    };
  }

  function describe(e, building, level, sourceLine) {
    const source = sourceLine > 0 ? ` (source event at design line ${sourceLine})` : '';
    if (e.cut) return `an event cut short where the run stopped${source}`;
    if (e.part !== 'general') {
      return e.part ? `an event written as "${e.part}" only, without id, type or place${source}`
        : `an empty event (its source type is unknown to the converter)${source}`;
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

  // The picture as a PNG, drawn from the SVG at twice its size (at most 4096 pixels a side).
  function pngBlob(picture) {
    const scale = Math.min(2, 4096 / Math.max(picture.width, picture.height));
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([picture.svg], {type: 'image/svg+xml'}));
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement('canvas');
        canvas.width = Math.round(picture.width * scale);
        canvas.height = Math.round(picture.height * scale);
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

  window.morvMap = {render, pngBlob, placeEvents, levelLinks, markerTable: () => markerTable.map((m) => ({...m}))};
})();
