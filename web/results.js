// Reads what a run left behind, for the page: each level file as the summary its map is drawn
// from, and the --report records. Loaded by the worker (importScripts) and by the Node tests
// (require); it touches no page.
//
// A level file is the converter's own JSON layout, which a strict JSON parser refuses: flag sets
// are bare words ("picType":[SmallPicDib]), a text is written with only its double quotes escaped
// (a backslash, a line end or a control character stands as it is), and the file of a stopped run
// ends wherever the run stopped. The reader below takes all of it. The one ambiguity, a text that
// ends in a backslash (its closing quote then follows a backslash, like an escaped quote), is
// settled by what comes after the quote: the writer puts a comma, a colon, a closing bracket or a
// line end there, while a quote inside a text is followed by more text.
'use strict';

(function (exports) {
  const QUOTE = 34;
  const BACKSLASH = 92;

  function isSpace(c) {
    return c === 32 || c === 10 || c === 13 || c === 9;
  }

  // Whether the quote at text[at - 1], which follows a backslash, closes its text.
  function closesText(text, at) {
    const c = text.charCodeAt(at);
    if (Number.isNaN(c)) return true;
    const next = text.charCodeAt(at + 1);
    if (c === 44) return next === 10 || next === QUOTE || next === 123 || next === 91;  // , then \n " { [
    if (c === 58) return next === QUOTE || next === 123 || next === 91;  // : then " { [
    if (c === 125 || c === 93) return Number.isNaN(next) || next === 44 || next === 10 || next === 125 || next === 93;
    if (c === 10) {
      let i = at + 1;
      while (text.charCodeAt(i) === 32) ++i;
      const after = text.charCodeAt(i);
      return Number.isNaN(after) || after === 125 || after === 93;
    }
    return false;
  }

  // Reads the quoted text that starts at text[at] (the opening quote). Gives [value, end] with end
  // just past the closing quote, or [value, -1] when the file ends inside the text.
  function readText(text, at) {
    let from = at + 1;
    let value = '';
    for (;;) {
      const quote = text.indexOf('"', from);
      if (quote < 0) return [value + text.slice(from), -1];
      if (text.charCodeAt(quote - 1) !== BACKSLASH || closesText(text, quote + 1)) {
        return [value + text.slice(from, quote), quote + 1];
      }
      value += text.slice(from, quote - 1) + '"';
      from = quote + 1;
    }
  }

  // Where the quoted text that starts at text[at] ends (just past its closing quote), or -1.
  function textEnd(text, at) {
    for (let from = at + 1; ;) {
      const quote = text.indexOf('"', from);
      if (quote < 0) return -1;
      if (text.charCodeAt(quote - 1) !== BACKSLASH || closesText(text, quote + 1)) return quote + 1;
      from = quote + 1;
    }
  }

  // A reader over the text of a level file. Values are built as plain objects (without prototype,
  // so no member name is special) and arrays of texts; what the page does not need (the
  // "particular" part of most events) is skipped without building anything. Reaching the end of
  // the text inside a value sets ended: a stopped run's level file ends wherever the run stopped,
  // and what was read up to there is kept.
  const wordEnd = /[,:\]\}\[\{" \n\r\t]/g;
  const separator = new Uint8Array(128);
  for (const c of ' \n\r\t,:') separator[c.charCodeAt(0)] = 1;
  const deepest = 200;

  function makeReader(text) {
    const n = text.length;
    const reader = {at: 0, ended: false};

    function skip() {
      let at = reader.at;
      while (at < n && separator[text.charCodeAt(at)] === 1) ++at;
      reader.at = at;
      if (at >= n) reader.ended = true;
      return text.charCodeAt(at);
    }

    function scalar() {
      const c = text.charCodeAt(reader.at);
      if (c === QUOTE) {
        const [value, end] = readText(text, reader.at);
        if (end < 0) {
          reader.ended = true;
          reader.at = n;
        } else {
          reader.at = end;
        }
        return value;
      }
      wordEnd.lastIndex = reader.at + 1;
      const found = wordEnd.exec(text);
      const end = found ? found.index : n;
      const value = text.slice(reader.at, end);
      reader.at = end;
      return value;
    }

    // Calls member(name) for each member of the object at the reader, with the reader on the
    // member's value; member must read or skip it. Gives false when the text ends first.
    function members(member) {
      ++reader.at;
      for (;;) {
        const c = skip();
        if (reader.ended) return false;
        if (c === 125 || c === 93) {
          ++reader.at;
          return true;
        }
        const before = reader.at;
        const name = c === 123 || c === 91 ? (skipValue(), '') : scalar();
        skip();
        if (reader.ended) return false;
        const d = text.charCodeAt(reader.at);
        if (d === 125 || d === 93) continue;
        member(name);
        if (reader.at === before) ++reader.at;
      }
    }

    function elements(element) {
      ++reader.at;
      for (let i = 0; ; ++i) {
        const c = skip();
        if (reader.ended) return false;
        if (c === 125 || c === 93) {
          ++reader.at;
          return true;
        }
        const before = reader.at;
        element(i);
        if (reader.at === before) ++reader.at;
      }
    }

    function value(depth = 0) {
      const c = skip();
      if (reader.ended) return null;
      if (c === 123 || c === 91) {
        if (depth >= deepest) {
          skipValue();
          return null;
        }
        if (c === 91) {
          const array = [];
          elements(() => array.push(value(depth + 1)));
          return array;
        }
        const object = {};
        members((name) => {
          if (name === '__proto__') skipValue();
          else object[name] = value(depth + 1);
        });
        return object;
      }
      return scalar();
    }

    // Skips the value at the reader without building it: texts are jumped over whole, so only the
    // layout between them is looked at.
    function skipValue() {
      if (skip() !== 123 && text.charCodeAt(reader.at) !== 91) {
        if (!reader.ended) scalar();
        return;
      }
      let depth = 0;
      let at = reader.at;
      while (at < n) {
        const c = text.charCodeAt(at);
        if (c === QUOTE) {
          at = textEnd(text, at);
          if (at < 0) break;
          continue;
        }
        ++at;
        if (c === 123 || c === 91) {
          ++depth;
        } else if ((c === 125 || c === 93) && --depth === 0) {
          reader.at = at;
          return;
        }
      }
      reader.at = n;
      reader.ended = true;
    }

    return Object.assign(reader, {skip, members, elements, value, skipValue});
  }

  // The whole document as a tree (for tests and small files).
  function readDocument(text) {
    const reader = makeReader(text);
    const root = reader.value();
    return {root, complete: !reader.ended};
  }

  function integer(value, fallback) {
    const n = typeof value === 'string' && /^-?\d+$/.test(value.trim()) ? Number(value) : NaN;
    return Number.isSafeInteger(n) ? n : fallback;
  }

  function object(value) {
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : Object.create(null);
  }

  function list(value) {
    return Array.isArray(value) ? value : [];
  }

  function pair(value) {
    const xy = list(value);
    return [integer(xy[0], -1), integer(xy[1], -1)];
  }

  // How one side of a cell is drawn, from its wall slot and its block text. A wall slot of 1 is the
  // level's slot "none", so only 2 and above have a wall graphic; 0 is a cell the design does not
  // list.
  const SIDE = {none: 0, wall: 1, openWall: 2, blockage: 3, locked: 4, secret: 5, falseDoor: 6, unknown: 7};
  const sideNames = ['none', 'wall', 'open wall', 'blocked, no wall', 'locked door', 'secret', 'false door',
    'unknown block'];

  function sideKind(wall, block) {
    const graphic = wall >= 2;
    if (block === 'Open') return graphic ? SIDE.openWall : SIDE.none;
    if (block === 'Blocked') return graphic ? SIDE.wall : SIDE.blockage;
    if (block === 'False Door') return SIDE.falseDoor;
    if (block.endsWith(', Secret')) return SIDE.secret;
    if (block === 'Locked' || block.startsWith('Locked, ')) return SIDE.locked;
    if (block === '' && wall === 0) return SIDE.none;
    return SIDE.unknown;
  }

  const levelFileName = /^Level(\d{3,})\.txt$/;

  // What the page draws of one level file: its size, each cell's zone and sides, the zones, the
  // entry points and every event with its place and its span [start, end) in the text. The cells
  // stand in the file row by row, so a cell's place is its position in "map_grid" (its "xy" is
  // [0,0] for a cell the design does not list). An event that the converter writes without a
  // "general" part (a Monster or a Rest event, an unknown type) has no id, type or place: its
  // first member names it. In the file of a stopped run the last event may be cut short (cut).
  const wanted = new Set(['eventType', 'eventID', 'xy', 'text', 'json Line Number', 'chainEventHappen',
    'chainEventNotHappen']);

  // Whether a member of an event's "particular" names another event of the level by its id: the
  // chains of its buttons, answers and outcomes ("chain", "successChain", "talkChain", ...), and a
  // Rest event's event. Texts such as "postChainAction" hold no id and are left by the caller.
  const linkName = /chain/i;

  function levelSummary(fileName, text) {
    const reader = makeReader(text);
    let info = Object.create(null);
    let data = Object.create(null);
    let number = null;
    let grid = [];
    let zoneList = [];
    let stepList = [];
    const events = [];
    let closed = false;

    function levelData() {
      if (reader.skip() !== 123) return reader.skipValue();
      reader.members((name) => {
        if (name === 'map_grid') {
          // The cells hold no design text, so a complete grid is plain JSON, which the browser's
          // own parser reads several times faster; a grid cut short is read element by element.
          if (reader.skip() !== 91) return reader.skipValue();
          const start = reader.at;
          reader.skipValue();
          if (!reader.ended) {
            try {
              grid = list(JSON.parse(text.slice(start, reader.at)));
              return;
            } catch {
              // not plain JSON after all: read it as the rest of the file
            }
          }
          reader.at = start;
          reader.ended = false;
          grid = [];
          reader.elements(() => grid.push(reader.value()));
        } else if (name === 'events') {
          if (reader.skip() === 91) reader.elements(readEvent);
          else reader.skipValue();
        } else if (name === 'zones') {
          zoneList = list(reader.value());
        } else if (name === 'stepEvents') {
          stepList = list(reader.value());
        } else if (name === 'width' || name === 'height') {
          data[name] = reader.value();
        } else {
          reader.skipValue();
        }
      });
    }

    // The links of an event's part at the reader: every member that names an event by its id
    // (links: {member, id}), and every destination, an object with "executeEventAtDestination"
    // (destinations: {member, level, x, y, entry}). Nothing else of the part is built.
    function scanLinks(path, found, depth) {
      const c = reader.skip();
      if (reader.ended) return;
      if (c === 91) {
        if (depth >= deepest) return reader.skipValue();
        reader.elements(() => scanLinks(path, found, depth + 1));
        return;
      }
      if (c !== 123) return reader.skipValue();
      if (depth >= deepest) return reader.skipValue();
      const place = {destination: false, level: null, xy: null, entry: null};
      reader.members((name) => {
        const d = reader.skip();
        if (d === 123 || d === 91) {
          if (name === 'xy') place.xy = pair(reader.value());
          else scanLinks(name, found, depth + 1);
          return;
        }
        const value = reader.value();
        if (name === 'executeEventAtDestination') place.destination = true;
        else if (name === 'level') place.level = integer(value, null);
        else if (name === 'entryPoint') place.entry = integer(value, null);
        if (path === 'chains' || linkName.test(name) || name === 'restEvent') {
          const id = integer(value, 0);
          if (id > 0) found.links.push({member: path && (name === 'chain' || path === 'chains') ? `${path} ${name}` : name, id});
        }
      });
      if (place.destination) {
        const [x, y] = place.xy || [-1, -1];
        found.destinations.push({member: path, level: place.level, x, y, entry: place.entry});
      }
    }

    function readEvent() {
      if (reader.skip() !== 123) return reader.skipValue();
      const start = reader.at;
      let general = null;
      let particular = null;
      let first = null;
      const found = {links: [], destinations: []};
      const closed = reader.members((name) => {
        if (first === null) first = name;
        if (name === 'general' && general === null && reader.skip() === 123) {
          general = {};
          reader.members((member) => {
            if (wanted.has(member)) general[member] = reader.value();
            else reader.skipValue();
          });
        } else if (name === 'particular' && general && general.eventType === 'Small Town') {
          particular = object(reader.value());
        } else if (name !== 'general') {
          scanLinks(name === 'particular' ? '' : name, found, 0);
        } else {
          reader.skipValue();
        }
      });
      const g = general || Object.create(null);
      const [x, y] = pair(g.xy);
      const event = {
        id: integer(g.eventID, 0),
        type: typeof g.eventType === 'string' ? g.eventType : '',
        x, y,
        text: typeof g.text === 'string' ? g.text : '',
        line: integer(g['json Line Number'], 0),
        start,
        end: reader.at,
        part: general ? 'general' : first,
      };
      if (!closed) event.cut = true;
      for (const [member, label] of [['chainEventHappen', 'chain if it happens'],
        ['chainEventNotHappen', 'chain if it does not happen']]) {
        const id = integer(g[member], 0);
        if (id > 0) found.links.unshift({member: label, id});
      }
      if (particular) {
        const chains = object(particular.chains);
        event.buildings = Object.keys(chains).map((name) => ({name, id: integer(chains[name], 0)}));
        for (const b of event.buildings) if (b.id > 0) found.links.push({member: `building ${b.name}`, id: b.id});
      }
      event.links = found.links;
      event.destinations = found.destinations;
      events.push(event);
    }

    if (reader.skip() === 123) {
      closed = reader.members((name) => {
        if (name === 'levelInfo') info = object(reader.value());
        else if (name === 'level') number = reader.value();
        else if (name === 'levelData') levelData();
        else reader.skipValue();
      });
    }

    const nameMatch = levelFileName.exec(fileName);
    const width = Math.max(0, Math.min(100, integer(info.width, integer(data.width, 0))));
    const height = Math.max(0, Math.min(100, integer(info.height, integer(data.height, 0))));
    const count = width * height;
    const zone = new Int32Array(count);
    const sides = new Uint8Array(count * 4);
    const listed = new Uint8Array(count);
    for (let i = 0; i < count && i < grid.length; ++i) {
      const cell = object(grid[i]);
      zone[i] = integer(cell.zone, 0);
      listed[i] = integer(cell['comment MORV json line number = '], 0) > 0 ? 1 : 0;
      for (let k = 0; k < 4; ++k) {
        const s = object(cell['NESW'[k]]);
        sides[i * 4 + k] = sideKind(integer(s.wall, 0), typeof s.block === 'string' ? s.block : '');
      }
    }
    const zones = zoneList.map((z) => {
      const o = object(z);
      return {id: integer(o.id, 0), name: typeof o.zoneName === 'string' ? o.zoneName : '',
        message: typeof o.zoneMsg === 'string' ? o.zoneMsg : ''};
    });
    // The events the level itself starts: its step events and the rest events of its zones.
    const started = [];
    for (const step of stepList) started.push(integer(object(step).event, 0));
    for (const z of zoneList) started.push(integer(object(object(z).restEvent).restEvent, 0));
    const entries = list(info.entryPoints).map((e) => {
      const o = object(e);
      const [x, y] = pair(o.xy);
      return {index: integer(o.index, 0), facing: typeof o.facing === 'string' ? o.facing : '', x, y};
    });
    return {
      file: fileName,
      number: integer(number, nameMatch ? Number(nameMatch[1]) : 0),
      name: typeof info.name === 'string' ? info.name : '',
      width, height,
      overland: integer(info.overland, 0) !== 0,
      complete: closed && !reader.ended,
      cellsWritten: Math.min(grid.length, count),
      zone, sides, listed,
      zones, entries, events,
      started: started.filter((id) => id > 0),
    };
  }

  // The --report records: one JSON object a line. A line that is not such an object is counted,
  // not fatal, so a records file cut short by a stopped run still shows all it holds.
  const kinds = new Set(['report', 'message', 'stop', 'warning']);
  const textOrNull = (v) => (typeof v === 'string' ? v : null);
  const intOrNull = (v) => (Number.isSafeInteger(v) ? v : null);

  function readRecords(text) {
    const records = [];
    const unreadable = [];
    const lines = text.split('\n');
    if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    lines.forEach((line, i) => {
      let r;
      try {
        r = JSON.parse(line);
      } catch {
        r = null;
      }
      if (!r || typeof r !== 'object' || Array.isArray(r) || !kinds.has(r.kind) || typeof r.message !== 'string') {
        unreadable.push(i + 1);
        return;
      }
      records.push({
        kind: r.kind,
        message: r.message,
        pattern: textOrNull(r.pattern) ?? r.message,
        line: intOrNull(r.line),
        level: intOrNull(r.level),
        event: intOrNull(r.event),
        type: textOrNull(r.type),
        file: textOrNull(r.file),
        advice: textOrNull(r.advice),
        // Members of newer converters; older records lack them.
        memberLine: intOrNull(r.member_line),
        value: textOrNull(r.value),
      });
    });
    return {records, unreadable};
  }

  // The converter writes the design's bytes as they are, and designs saved by the design tool on
  // Windows hold its Windows-1252 texts, which are not UTF-8: a text that does not decode as UTF-8
  // is shown as Windows-1252 (encoding says which was used). partial: the bytes may end inside a
  // character (the first part of a file), which is then left out.
  // Windows-1252 is Latin-1 but for 0x80 to 0x9f (the five bytes it leaves free stay as they are).
  const cp1252 = '\u20ac\x81\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\x8d\u017d\x8f' +
    '\x90\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\x9d\u017e\u0178';
  function windows1252(bytes) {
    const parts = [];
    for (let at = 0; at < bytes.length; at += 8192) {
      const chunk = bytes.subarray(at, at + 8192);
      const codes = new Uint16Array(chunk.length);
      for (let i = 0; i < chunk.length; ++i) {
        const b = chunk[i];
        codes[i] = b >= 0x80 && b < 0xa0 ? cp1252.charCodeAt(b - 0x80) : b;
      }
      parts.push(String.fromCharCode.apply(null, codes));
    }
    return parts.join('');
  }

  function decodeText(bytes, partial = false) {
    try {
      return {text: new TextDecoder('utf-8', {fatal: true}).decode(bytes, {stream: partial}), encoding: 'utf-8'};
    } catch {
      return {text: windows1252(bytes), encoding: 'windows-1252'};
    }
  }

  // The converter's help names its options; the records are asked for only from one that knows them.
  function knowsReportOption(helpText) {
    return /(^|[\s[,])--report\b/.test(helpText);
  }

  // How many reports a run logged, from JReaderErrors.txt: each is followed by its line number.
  function countLoggedReports(text) {
    let count = 0;
    for (let at = text.indexOf('Error occurred at line number'); at >= 0;
      at = text.indexOf('Error occurred at line number', at + 1)) {
      ++count;
    }
    return count;
  }

  Object.assign(exports, {readDocument, levelSummary, sideKind, SIDE, sideNames, levelFileName, readRecords,
    knowsReportOption, countLoggedReports, decodeText});
})(typeof module === 'object' && module.exports ? module.exports : (self.morvResults = {}));
