// The run's problems from its --report records (read by results.js): the stop of a stopped run
// with its place and what to do, and the reports and console messages in a table grouped by
// message pattern, with a filter; a row shows the design's lines around its line. The design's
// bytes are the page's own, indexed by line once, when a line is first asked for.
'use strict';

(function () {
  const rowsPerGroup = 200;
  const around = 5;
  const lineLimit = 400;

  // The design file: lines found once, decoded only where shown.
  function makeDesign(name, bytes) {
    let starts = null;
    function index() {
      if (starts) return starts;
      const found = [0];
      for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) found.push(at + 1);
      starts = found;
      return starts;
    }
    // The line that holds byte at (1-based).
    const lineAt = (at) => {
      const s = index();
      let low = 0;
      let high = s.length - 1;
      while (low < high) {
        const mid = (low + high + 1) >> 1;
        if (s[mid] <= at) low = mid;
        else high = mid - 1;
      }
      return low + 1;
    };
    // Where the JSON value that starts at byte at ends (just past it), or -1 at the end of the file.
    const valueEnd = (at) => {
      let depth = 0;
      for (let i = at; i < bytes.length; ++i) {
        const c = bytes[i];
        if (c === 34) {
          for (++i; i < bytes.length && bytes[i] !== 34; ++i) if (bytes[i] === 92) ++i;
        } else if (c === 123 || c === 91) {
          ++depth;
        } else if ((c === 125 || c === 93) && --depth === 0) {
          return i + 1;
        }
      }
      return -1;
    };
    return {
      name,
      lineCount: () => index().length,
      // The line of the count-th object after the one that opens on line (the first brace of that
      // line), in the same array; 0 when there is none.
      objectAfter(line, count) {
        const s = index();
        if (line < 1 || line > s.length) return 0;
        const lineEnd = line < s.length ? s[line] : bytes.length;
        let at = bytes.indexOf(123, s[line - 1]);
        if (at < 0 || at >= lineEnd) return 0;
        for (let n = 0; n < count; ++n) {
          const end = valueEnd(at);
          if (end < 0) return 0;
          at = end;
          while (at < bytes.length && (bytes[at] === 32 || bytes[at] === 9 || bytes[at] === 10 || bytes[at] === 13 ||
            bytes[at] === 44)) ++at;
          if (bytes[at] !== 123) return 0;
        }
        return lineAt(at);
      },
      // Lines first to last (1-based, clipped to the file), each cut to a readable length.
      lines(first, last) {
        const s = index();
        const out = [];
        for (let n = Math.max(1, first); n <= Math.min(last, s.length); ++n) {
          let end = n < s.length ? s[n] - 1 : bytes.length;
          if (end > s[n - 1] && bytes[end - 1] === 13) --end;
          const clipped = Math.min(end, s[n - 1] + lineLimit * 4);
          let text = window.morvResults.decodeText(bytes.subarray(s[n - 1], clipped), clipped < end).text;
          if (text.length > lineLimit || clipped < end) text = `${text.slice(0, lineLimit)} …`;
          out.push({n, text});
        }
        return out;
      },
    };
  }

  function placeParts(record) {
    const parts = [];
    if (record.line !== null) parts.push(`design line ${record.line}`);
    if (record.level !== null) parts.push(`level ${record.level}`);
    if (record.event !== null) parts.push(`event ${record.event}${record.type !== null ? ` (${record.type})` : ''}`);
    else if (record.type !== null) parts.push(`an event of type ${record.type}`);
    if (record.file !== null) parts.push(`while writing ${record.file}`);
    return parts;
  }

  // Shows the lines around line n of the design in view, with line n marked.
  function showDesignLines(view, design, n) {
    view.textContent = '';
    const total = design.lineCount();
    const head = document.createElement('h3');
    head.textContent = n > total ? `${design.name} has ${total} lines; line ${n} is past its end` :
      `${design.name}, line ${n}`;
    view.appendChild(head);
    const pre = document.createElement('pre');
    pre.className = 'design-lines';
    const lines = design.lines(n - around, n + around);
    const width = String(lines.length ? lines[lines.length - 1].n : n).length;
    for (const {n: number, text} of lines) {
      const line = document.createElement(number === n ? 'mark' : 'span');
      line.className = number === n ? 'here' : '';
      line.dataset.line = String(number);
      line.textContent = `${String(number).padStart(width)}  ${text}\n`;
      pre.appendChild(line);
    }
    view.appendChild(pre);
    view.hidden = false;
    view.scrollIntoView({block: 'nearest'});
  }

  // Groups by pattern, in the order each pattern first happened.
  function group(records) {
    const groups = new Map();
    for (const r of records) {
      if (!groups.has(r.pattern)) groups.set(r.pattern, {pattern: r.pattern, kind: r.kind, records: []});
      groups.get(r.pattern).records.push(r);
    }
    return [...groups.values()];
  }

  function matches(record, needle) {
    if (!needle) return true;
    const hay = `${record.message}\n${record.pattern}\n${record.type ?? ''}\n` +
      `${record.line ?? ''} ${record.level !== null ? `level ${record.level}` : ''} ` +
      `${record.event !== null ? `event ${record.event}` : ''}`;
    return hay.toLowerCase().includes(needle);
  }

  const plural = (n, one, many = `${one}s`) => `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;

  // Fills the table from the records; rows open a group, and a record's row shows its lines.
  function renderTable(ui, records, design) {
    const listed = records.filter((r) => r.kind !== 'stop');
    const groups = group(listed);
    const open = new Set();
    const shownRows = new Map();
    const reports = listed.filter((r) => r.kind === 'report').length;
    const warnings = listed.filter((r) => r.kind === 'warning').length;
    const messages = listed.length - reports - warnings;
    const others = [warnings ? plural(warnings, 'broken reference') : '', messages ? plural(messages, 'console message') : '']
      .filter(Boolean);
    ui.summary.textContent = listed.length === 0 ? 'The run reported nothing.' :
      `${plural(reports, 'report')}${others.length ? `${others.length > 1 ? ', ' : ' and '}${others.join(' and ')}` : ''}, ` +
      `in ${plural(groups.length, 'group')} by message. Open a group for its lines; click a line to see it in the design.`;
    ui.filter.value = '';
    ui.filter.hidden = listed.length === 0;
    ui.table.hidden = listed.length === 0;

    function draw() {
      const needle = ui.filter.value.trim().toLowerCase();
      for (const body of [...ui.table.tBodies]) body.remove();
      let anyShown = false;
      for (const g of groups) {
        const hits = needle ? g.records.filter((r) => matches(r, needle)) : g.records;
        if (hits.length === 0) continue;
        anyShown = true;
        const tbody = document.createElement('tbody');
        tbody.className = 'report-group';
        const head = document.createElement('tr');
        head.className = 'group-row';
        const cell = document.createElement('td');
        cell.colSpan = 5;
        const toggle = document.createElement('button');
        toggle.type = 'button';
        toggle.className = 'group-toggle';
        const arrow = document.createElement('span');
        arrow.className = 'arrow';
        arrow.setAttribute('aria-hidden', 'true');
        const meta = document.createElement('span');
        meta.className = 'meta';
        const isOpen = open.has(g.pattern) || (needle !== '' && hits.length <= rowsPerGroup);
        toggle.setAttribute('aria-expanded', String(isOpen));
        const pattern = document.createElement('span');
        pattern.className = 'pattern';
        pattern.textContent = g.pattern;
        const count = document.createElement('span');
        count.className = 'count';
        count.textContent = needle && hits.length !== g.records.length ?
          `${hits.length} of ${g.records.length}` : String(g.records.length);
        toggle.append(arrow, pattern, meta);
        meta.appendChild(count);
        if (g.kind === 'message' || g.kind === 'warning') {
          const tag = document.createElement('span');
          tag.className = 'tag';
          tag.textContent = g.kind === 'message' ? 'console only' : 'broken reference';
          meta.appendChild(tag);
        }
        const lines = [...new Set(hits.map((r) => r.line).filter((l) => l !== null))].slice(0, 3);
        if (lines.length) {
          const where = document.createElement('span');
          where.className = 'where';
          where.textContent = `line${lines.length > 1 ? 's' : ''} ${lines.join(', ')}${hits.length > lines.length &&
            new Set(hits.map((r) => r.line)).size > 3 ? ', …' : ''}`;
          meta.appendChild(where);
        }
        toggle.addEventListener('click', () => {
          if (open.has(g.pattern)) open.delete(g.pattern);
          else open.add(g.pattern);
          draw();
        });
        cell.appendChild(toggle);
        head.appendChild(cell);
        tbody.appendChild(head);
        if (isOpen) {
          const limit = shownRows.get(g.pattern) || rowsPerGroup;
          for (const r of hits.slice(0, limit)) tbody.appendChild(recordRow(r));
          if (hits.length > limit) {
            const more = document.createElement('tr');
            const td = document.createElement('td');
            td.colSpan = 5;
            const button = document.createElement('button');
            button.type = 'button';
            button.className = 'link';
            const rest = hits.length - limit;
            button.textContent = `${limit.toLocaleString('en-US')} of ${hits.length.toLocaleString('en-US')} shown: ` +
              (rest <= rowsPerGroup ? `show the other ${rest.toLocaleString('en-US')}` :
                `show ${rowsPerGroup} more`);
            button.addEventListener('click', () => {
              shownRows.set(g.pattern, limit + rowsPerGroup);
              draw();
            });
            td.appendChild(button);
            more.appendChild(td);
            tbody.appendChild(more);
          }
        }
        ui.table.appendChild(tbody);
      }
      ui.none.hidden = anyShown || listed.length === 0;
    }

    function recordRow(r) {
      const row = document.createElement('tr');
      row.className = 'record';
      const cells = [r.message, r.line ?? '', r.level ?? '', r.event ?? '', r.type ?? ''];
      cells.forEach((value, i) => {
        const td = document.createElement('td');
        td.textContent = String(value);
        if (i > 0 && i < 4) td.className = 'num';
        row.appendChild(td);
      });
      if (r.line !== null) {
        row.tabIndex = 0;
        row.title = `show design line ${r.line}`;
        const show = () => {
          ui.table.querySelectorAll('tr.chosen').forEach((t) => t.classList.remove('chosen'));
          row.classList.add('chosen');
          showDesignLines(ui.view, design, r.line);
        };
        row.addEventListener('click', show);
        row.addEventListener('keydown', (event) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            show();
          }
        });
      }
      return row;
    }

    ui.filter.oninput = draw;
    draw();
  }

  // The stop: where it happened and what to do, from its record, or, from a converter that writes
  // no records, the "file:line: message" lines it printed on standard error.
  function renderStop(ui, stops, stderrPlaces, design) {
    const stop = stops[0] || null;
    ui.place.textContent = '';
    ui.advice.hidden = true;
    const lineButton = (n, label) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'link';
      button.textContent = label;
      button.addEventListener('click', () => showDesignLines(ui.view, design, n));
      return button;
    };
    if (stop) {
      const parts = placeParts(stop);
      ui.place.append('Where: ');
      parts.forEach((part, i) => {
        if (i > 0) ui.place.append(', ');
        if (i === 0 && stop.line !== null) ui.place.appendChild(lineButton(stop.line, part));
        else ui.place.append(part);
      });
      if (parts.length === 0) ui.place.append('the run gives no place for it');
      // A check that goes on past a level's stop gives a stop for each level that stopped.
      for (const other of stops.slice(1)) {
        const line = document.createElement('span');
        line.className = 'place-line';
        const more = placeParts(other);
        line.append(`Also: ${other.message}`);
        if (more.length) {
          line.append(', ');
          if (other.line !== null) line.appendChild(lineButton(other.line, more[0]));
          else line.append(more[0]);
          if (more.length > 1) line.append(`, ${more.slice(1).join(', ')}`);
        }
        ui.place.appendChild(line);
      }
      ui.place.hidden = false;
      if (stop.advice) {
        ui.advice.textContent = stop.advice;
        ui.advice.hidden = false;
      }
    } else if (stderrPlaces.length) {
      for (const p of stderrPlaces) {
        const line = document.createElement('span');
        line.className = 'place-line';
        line.appendChild(lineButton(p.line, `${design.name}:${p.line}`));
        line.append(`: ${p.message}`);
        ui.place.appendChild(line);
      }
      ui.place.hidden = false;
    } else {
      ui.place.hidden = true;
    }
  }

  // "path:line: message" lines of standard error that name the design.
  function stderrPlaces(stderr, designPath) {
    const places = [];
    for (const line of stderr.split('\n')) {
      if (!line.startsWith(`${designPath}:`)) continue;
      const m = /^(\d+): (.*)$/.exec(line.slice(designPath.length + 1));
      if (m) places.push({line: Number(m[1]), message: m[2]});
    }
    return places;
  }

  window.morvReports = {makeDesign, renderTable, renderStop, stderrPlaces, showDesignLines, group, placeParts};
})();
