// The page: takes the design file and its art map (picked, dropped, or in a dropped or picked
// folder), runs the converter in a worker (worker.js), shows its console, its stop and its reports
// (reports.js, from the converter's --report records where it writes them), draws a map of every
// level file it wrote (levelmap.js, read in levels-worker.js), and offers the files, one by one and
// as a zip made with fflate. Its workers are started by carried.js, from their files or from the
// texts the page carries when it is one file.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const ui = {
    drop: $('drop'),
    pickFiles: $('pick-files'),
    pickFolder: $('pick-folder'),
    designName: $('design-name'),
    artMapName: $('artmap-name'),
    note: $('choice-note'),
    run: $('run'),
    progress: $('progress'),
    exit: $('exit'),
    alerts: $('alerts'),
    alertList: $('alert-list'),
    console: $('console'),
    consoleNote: $('console-note'),
    consoleAll: $('console-all'),
    consoleLink: $('console-link'),
    consoleSize: $('console-size'),
    outputs: $('outputs'),
    fileList: $('file-list'),
    zip: $('zip'),
    recordsAll: $('records-all'),
    recordsLink: $('records-link'),
    reports: $('reports'),
    reportsMissing: $('reports-missing'),
    stop: {place: $('stop-place'), advice: $('stop-advice'), view: $('design-view')},
    table: {summary: $('reports-summary'), filter: $('report-filter'), table: $('report-table'),
      none: $('reports-none'), view: $('design-view')},
    levels: $('levels'),
    levelList: $('level-list'),
    levelSearch: $('level-search'),
    levelPrev: $('level-prev'),
    levelNext: $('level-next'),
    levelCount: $('level-count'),
    levelMap: $('level-map'),
    levelStatus: $('level-status'),
    saveSvg: $('save-svg'),
    savePng: $('save-png'),
  };
  const chosen = {design: null, artMap: null};
  let outputFiles = [];
  let links = [];
  // What the last run left, for the views drawn from it.
  let lastRun = null;
  const plural = (n, one, many = `${one}s`) => `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;

  // Whether the converter writes --report records: its --help says so. Asked once, in a worker of
  // its own, while the user picks the files.
  const knowsReport = new Promise((resolve) => {
    let probe;
    try {
      probe = morvCarried.startWorker('worker.js');
    } catch {
      resolve(false); // the run says why
      return;
    }
    const done = (answer) => {
      probe.terminate();
      resolve(answer);
    };
    probe.onmessage = (event) => done(event.data.type === 'probe' && event.data.report === true);
    probe.onerror = () => done(false);
    probe.postMessage({probe: true, wasm: morvCarried.wasmBytes()});
  });

  function setState(state) {
    document.body.dataset.state = state;
  }

  function sizeText(bytes) {
    return bytes.toLocaleString('en-US') + ' bytes';
  }

  // Takes the files that matter from what was picked or dropped: MORVArtMap.txt and a .json file.
  function choose(files) {
    const designs = files.filter((f) => /\.json$/i.test(f.name));
    const artMap = files.find((f) => f.name === 'MORVArtMap.txt');
    if (artMap) chosen.artMap = artMap;
    if (designs.length > 0) chosen.design = designs[0];
    const notes = [];
    if (designs.length > 1) {
      notes.push(`Several .json files: using ${designs[0].name}; drop or pick the one you mean on its own to change it.`);
    }
    if (!artMap && designs.length === 0) {
      notes.push('Neither a .json design file nor MORVArtMap.txt was among them.');
    }
    ui.note.textContent = notes.join(' ');
    ui.note.hidden = notes.length === 0;
    ui.designName.textContent = chosen.design ? `${chosen.design.name} (${sizeText(chosen.design.size)})` : 'none yet';
    ui.artMapName.textContent = chosen.artMap ? `${chosen.artMap.name} (${sizeText(chosen.artMap.size)})` : 'none yet';
    ui.run.disabled = !(chosen.design && chosen.artMap) || document.body.dataset.state === 'running';
    if (chosen.design && !chosen.artMap) ui.progress.textContent = 'Now the art map, MORVArtMap.txt.';
    else if (!chosen.design && chosen.artMap) ui.progress.textContent = 'Now the design file (.json).';
    else if (chosen.design && chosen.artMap) ui.progress.textContent = 'Ready to convert.';
  }

  // A dropped folder: the files directly in it.
  function folderFiles(entry) {
    return new Promise((resolve) => {
      const reader = entry.createReader();
      const entries = [];
      const more = () =>
        reader.readEntries((batch) => {
          if (batch.length === 0) {
            Promise.all(entries.filter((e) => e.isFile).map((e) => new Promise((ok) => e.file(ok, () => ok(null)))))
              .then((files) => resolve(files.filter(Boolean)));
            return;
          }
          entries.push(...batch);
          more();
        }, () => resolve([]));
      more();
    });
  }

  async function dropped(dataTransfer) {
    const files = [];
    const items = Array.from(dataTransfer.items || []);
    const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    if (entries.some((e) => e && e.isDirectory)) {
      for (const entry of entries) {
        if (!entry) continue;
        if (entry.isDirectory) files.push(...(await folderFiles(entry)));
        else files.push(await new Promise((ok) => entry.file(ok, () => ok(null))));
      }
    } else {
      files.push(...Array.from(dataTransfer.files));
    }
    choose(files.filter(Boolean));
  }

  ui.drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    ui.drop.classList.add('over');
  });
  ui.drop.addEventListener('dragleave', () => ui.drop.classList.remove('over'));
  ui.drop.addEventListener('drop', (event) => {
    event.preventDefault();
    ui.drop.classList.remove('over');
    dropped(event.dataTransfer);
  });
  ui.pickFiles.addEventListener('change', () => choose(Array.from(ui.pickFiles.files)));
  // A picked folder gives its whole tree; only the files directly in it count.
  ui.pickFolder.addEventListener('change', () =>
    choose(Array.from(ui.pickFolder.files).filter((f) => f.webkitRelativePath.split('/').length <= 2)));

  // The console pane, and the progress line read off the converter's own progress output: the
  // reader's "N lines" every thousand lines, then "Converting level N".
  // A design with many reports prints tens of megabytes; the pane keeps the last part of it and
  // the whole output is offered as console.txt once the run is over.
  const paneLimit = 40000;
  let paneChars = 0;
  let consoleTail = '';
  let totalLines = 0;
  let stderrText = '';
  // The converter's prompt waits for nothing in the page, so the pane leaves it out (console.txt
  // keeps it). Output comes in batches, so a batch that ends in the prompt's beginning holds it back.
  const prompt = 'Press Enter -->';
  let promptHeld = '';
  function withoutPrompts(text) {
    let all = promptHeld + text;
    promptHeld = '';
    all = all.split(prompt).join('');
    for (let keep = Math.min(prompt.length - 1, all.length); keep > 0; --keep) {
      if (prompt.startsWith(all.slice(-keep))) {
        promptHeld = all.slice(-keep);
        return all.slice(0, -keep);
      }
    }
    return all;
  }
  function appendConsole(text, isError) {
    if (isError) {
      if (stderrText.length < 1 << 20) stderrText += text;
    } else {
      showProgress(text);
      text = withoutPrompts(text);
      if (!text) return;
    }
    const shown = text.length > paneLimit ? text.slice(-paneLimit) : text;
    const node = isError ? document.createElement('span') : document.createTextNode(shown);
    if (isError) {
      node.className = 'err';
      node.textContent = shown;
    }
    const atBottom = ui.console.scrollTop + ui.console.clientHeight >= ui.console.scrollHeight - 4;
    ui.console.appendChild(node);
    paneChars += shown.length;
    while (paneChars > paneLimit && ui.console.firstChild !== node) {
      paneChars -= ui.console.firstChild.textContent.length;
      ui.console.firstChild.remove();
      ui.consoleNote.hidden = false;
    }
    if (shown !== text) ui.consoleNote.hidden = false;
    if (atBottom) ui.console.scrollTop = ui.console.scrollHeight;
  }

  // Only the last progress line of a batch counts, found by searching from the end: a batch can
  // be megabytes of reports.
  function showProgress(text) {
    const all = consoleTail + text;
    const lineEnd = all.lastIndexOf('\n');
    consoleTail = all.slice(lineEnd + 1);
    const complete = all.slice(0, lineEnd + 1);
    const reading = complete.lastIndexOf(' lines\n');
    const level = complete.lastIndexOf('\nConverting level ');
    if (reading > level) {
      const done = Number(/(\d+)$/.exec(complete.slice(Math.max(0, reading - 12), reading))?.[1]);
      if (!Number.isFinite(done)) return;
      const percent = totalLines > 0 ? Math.min(100, Math.floor((done * 100) / totalLines)) : 0;
      ui.progress.textContent = `Reading the design: ${done.toLocaleString('en-US')} of ` +
        `${totalLines.toLocaleString('en-US')} lines (${percent}%)`;
    } else if (level >= 0) {
      const number = /^\nConverting level (\d+)\n/.exec(complete.slice(level, level + 40));
      if (number) ui.progress.textContent = `Converting level ${number[1]}`;
    }
  }

  const nextTurn = () => new Promise((ok) => setTimeout(ok, 0));

  // The rows come at once; each link gets its file a turn of the event loop later, so that
  // copying a large output never holds the page up.
  async function showFiles(files, partial = new Set()) {
    links.forEach((url) => URL.revokeObjectURL(url));
    links = [];
    ui.fileList.textContent = '';
    const anchors = [];
    for (const file of files) {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = file.name;
      const size = document.createElement('td');
      size.className = 'size';
      size.textContent = file.name === 'JReaderErrors.txt' && file.bytes.length === 0 ? '(no reports)' :
        sizeText(file.bytes.length);
      const link = document.createElement('a');
      link.download = file.name;
      link.textContent = 'download';
      anchors.push(link);
      const cell = document.createElement('td');
      cell.appendChild(link);
      const note = document.createElement('td');
      note.className = 'note';
      if (partial.has(file.name)) note.textContent = 'incomplete: the run stopped while writing it';
      row.append(name, size, cell, note);
      ui.fileList.appendChild(row);
    }
    ui.outputs.hidden = files.length === 0;
    for (let i = 0; i < files.length; ++i) {
      await nextTurn();
      const url = URL.createObjectURL(new Blob([files[i].bytes], {type: 'application/octet-stream'}));
      links.push(url);
      anchors[i].href = url;
    }
  }

  // Standard error is highlighted while the run goes; once it has completed, its summary and
  // notes are not errors, so they take the pane's normal colours.
  function settleConsole(stopped) {
    if (stopped) return;
    for (const span of ui.console.querySelectorAll('.err')) span.className = 'note-out';
  }

  function finish(text, stopped) {
    ui.exit.textContent = text;
    ui.exit.className = stopped ? 'stopped' : '';
    ui.exit.hidden = false;
    ui.run.disabled = !(chosen.design && chosen.artMap);
  }

  function resetResults() {
    ui.alertList.textContent = '';
    ui.alerts.hidden = true;
    ui.stop.place.hidden = true;
    ui.stop.advice.hidden = true;
    ui.reports.hidden = true;
    ui.reportsMissing.hidden = true;
    ui.stop.view.hidden = true;
    ui.levels.hidden = true;
    ui.levelList.textContent = '';
    ui.levelSearch.value = '';
    ui.levelMap.textContent = '';
    ui.recordsAll.hidden = true;
    if (ui.recordsLink.href.startsWith('blob:')) URL.revokeObjectURL(ui.recordsLink.href);
    if (levelReader) levelReader.terminate();
    levelReader = null;
  }

  // The stop, the reports table and the exit line, from the run's records when it wrote them.
  function showResults() {
    const r = lastRun;
    const records = r.records ? r.records.records : null;
    const stops = records ? records.filter((x) => x.kind === 'stop') : [];
    const stop = stops[0] || null;
    const stopped = r.exitCode !== 0;
    if (stopped) {
      ui.alerts.hidden = false;
      morvReports.renderStop(ui.stop, stops, morvReports.stderrPlaces(r.stderr, r.designPath), r.design);
    }
    if (records) {
      ui.reports.hidden = false;
      morvReports.renderTable(ui.table, records, r.design);
      if (r.records.unreadable.length) {
        ui.table.summary.textContent += ` ${plural(r.records.unreadable.length, 'line')} of the records could ` +
          `not be read (line ${r.records.unreadable.slice(0, 5).join(', ')}).`;
      }
    } else {
      ui.reportsMissing.textContent = r.recordsExpected ? 'The run wrote no report records, so there is no table of ' +
        'the reports: see the console and JReaderErrors.txt.' : 'This converter writes no report records, so there ' +
        'is no table of the reports: they are in the console and in JReaderErrors.txt.';
      ui.reportsMissing.hidden = false;
    }
    let reports = null;
    let warnings = 0;
    if (records) {
      reports = records.filter((x) => x.kind === 'report').length;
      warnings = records.filter((x) => x.kind === 'warning').length;
    } else {
      reports = r.loggedReports;
    }
    const warningsText = warnings ? ` and ${plural(warnings, 'broken reference')}` : '';
    const reportsText = reports === null ? '' : reports === 0 ? ` with no reports${warningsText}` :
      ` with ${plural(reports, 'report')}${warningsText}`;
    const files = plural(r.files.length, 'file');
    if (!stopped) {
      finish(`Exit code 0: a complete run${reportsText}; ${files} written.`, false);
    } else {
      finish(`Exit code ${r.exitCode}: the run stopped${reports ? ` after ${plural(reports, 'report')}` : ''} ` +
        `(see above); the ${files} written so far ${r.files.length === 1 ? 'is' : 'are'} below.`, true);
    }
    settleConsole(stopped);
    return stops;
  }

  // The levels: a list of the level files, named from their first lines, with a search box and
  // the previous and next level; the chosen one is in the page's address (#level=N), so that a
  // reload or a link keeps it. A level's file is read in levels-worker.js when it is first chosen,
  // and its summary kept.
  let levelReader = null;
  let shownLevel = null;
  const drawn = {};
  const levelLabel = (level) => `Level ${level.head.number}${level.head.name ? ` · ${level.head.name}` : ''}`;
  function showLevels(files) {
    const levelFiles = files.filter((f) => morvResults.levelFileName.test(f.name));
    ui.levels.hidden = levelFiles.length === 0;
    if (levelFiles.length === 0) return;
    const levels = levelFiles.map((file) => {
      const first = morvResults.decodeText(file.bytes.subarray(0, 2048), true);
      const head = morvResults.levelSummary(file.name, first.text);
      return {file, head, summary: null, text: null, waiting: null};
    });
    levels.sort((a, b) => a.head.number - b.head.number);
    lastRun.levels = levels;
    for (const level of levels) {
      const item = document.createElement('li');
      const pick = document.createElement('button');
      pick.type = 'button';
      pick.setAttribute('role', 'option');
      pick.dataset.file = level.file.name;
      pick.dataset.number = String(level.head.number);
      pick.textContent = levelLabel(level);
      pick.addEventListener('click', () => selectLevel(level));
      item.appendChild(pick);
      ui.levelList.appendChild(item);
    }
    filterLevels();
    selectLevel(levelOfAddress() || levels[0]);
  }

  const levelOfAddress = () => {
    const m = /(?:^#|&)level=(\d+)(?:&|$)/.exec(location.hash);
    return m && lastRun && lastRun.levels ? lastRun.levels.find((l) => l.head.number === Number(m[1])) || null : null;
  };
  window.addEventListener('hashchange', () => {
    const level = levelOfAddress();
    if (level && level !== shownLevel) selectLevel(level);
  });

  // The search box keeps the levels whose number is the one typed, or whose name holds the text.
  function filterLevels() {
    const needle = ui.levelSearch.value.trim().toLowerCase();
    let shown = 0;
    for (const item of ui.levelList.children) {
      const pick = item.firstChild;
      const number = pick.dataset.number;
      const hit = !needle || number === needle.replace(/^level\s*/, '') || pick.textContent.toLowerCase().includes(needle);
      item.hidden = !hit;
      if (hit) ++shown;
    }
    const total = ui.levelList.children.length;
    ui.levelCount.textContent = needle ? `${shown} of ${plural(total, 'level')}` : plural(total, 'level');
  }
  ui.levelSearch.addEventListener('input', filterLevels);
  ui.levelSearch.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const first = [...ui.levelList.children].find((item) => !item.hidden);
    if (first) first.firstChild.click();
  });
  // The previous and next level among those the search keeps.
  function stepLevel(by) {
    if (!lastRun || !lastRun.levels || !shownLevel) return;
    const kept = lastRun.levels.filter((l) => !ui.levelList.querySelector(`button[data-file="${l.file.name}"]`).parentNode.hidden);
    const list = kept.includes(shownLevel) ? kept : lastRun.levels;
    const at = list.indexOf(shownLevel);
    const next = list[at + by];
    if (next) selectLevel(next);
  }
  ui.levelPrev.addEventListener('click', () => stepLevel(-1));
  ui.levelNext.addEventListener('click', () => stepLevel(1));

  function readLevel(level) {
    if (level.summary) return Promise.resolve(level);
    if (level.waiting) return level.waiting;
    if (!levelReader) {
      levelReader = morvCarried.startWorker('levels-worker.js');
      levelReader.pending = new Map();
      levelReader.onmessage = (event) => {
        const answer = event.data;
        const resolve = levelReader.pending.get(answer.name);
        levelReader.pending.delete(answer.name);
        if (resolve) resolve(answer);
      };
    }
    const reader = levelReader;
    level.waiting = new Promise((resolve) => {
      reader.pending.set(level.file.name, (answer) => {
        level.waiting = null;
        if (answer.failed) {
          level.failed = answer.failed;
        } else {
          level.summary = answer.summary;
          level.readSeconds = answer.seconds;
        }
        resolve(level);
      });
      reader.postMessage({name: level.file.name, bytes: level.file.bytes.slice()});
    });
    return level.waiting;
  }

  // Shows a level's map; cell: [x, y] to show that cell marked (where a destination leads).
  async function selectLevel(level, cell = null) {
    shownLevel = level;
    const levels = lastRun.levels;
    for (const pick of ui.levelList.querySelectorAll('button')) {
      pick.setAttribute('aria-selected', String(pick.dataset.file === level.file.name));
    }
    const at = levels.indexOf(level);
    ui.levelPrev.disabled = at <= 0;
    ui.levelNext.disabled = at >= levels.length - 1;
    const address = `#level=${level.head.number}`;
    if (location.hash !== address) history.replaceState(null, '', address);
    ui.levelMap.dataset.drawn = '';
    ui.levelStatus.textContent = 'Reading the level file…';
    ui.saveSvg.disabled = true;
    ui.savePng.disabled = true;
    const started = performance.now();
    await readLevel(level);
    if (shownLevel !== level) return;
    if (level.failed || !level.summary.width || !level.summary.height) {
      ui.levelMap.textContent = '';
      ui.levelStatus.textContent = level.failed ? `${level.file.name} could not be read: ${level.failed}` :
        `${level.file.name} holds no map${level.summary.complete ? '' : ' (the run stopped before writing it)'}.`;
      ui.levelMap.dataset.drawn = level.file.name;
      return;
    }
    const summary = level.summary;
    const records = lastRun.records ? lastRun.records.records : [];
    const result = morvMap.render(ui.levelMap, summary, {
      text: () => {
        if (level.text === null) level.text = morvResults.decodeText(level.file.bytes).text;
        return level.text;
      },
      designLine: (n) => morvReports.showDesignLines(ui.stop.view, lastRun.design, n),
      sourceLine: (i) => sourceLine(summary, i),
      levels: levels.map((l) => ({number: l.head.number, name: l.head.name, width: l.head.width, height: l.head.height})),
      openLevel: (number, x, y) => {
        const target = levels.find((l) => l.head.number === number);
        if (target) selectLevel(target, [x, y]);
      },
      warnings: records.filter((r) => r.kind === 'warning' && r.level === summary.number),
    });
    if (cell) result.markCell(cell[0], cell[1]);
    level.drawing = result;
    drawn.last = {file: level.file.name, drawMs: result.ms, markers: result.markers, unplaced: result.unplaced,
      readSeconds: level.readSeconds, totalMs: performance.now() - started};
    const placedText = `${plural(result.markers, 'event')} on the map, ${result.unplaced.toLocaleString('en-US')} without a place`;
    const written = summary.events.filter((e) => !e.cut).length;
    ui.levelStatus.textContent = `${placedText}; drawn in ${Math.round(result.ms)} ms` +
      (summary.complete ? '.' : `; cut short by the stop: ${plural(written, 'event')} written.`);
    ui.saveSvg.disabled = false;
    ui.savePng.disabled = false;
    ui.levelMap.dataset.drawn = level.file.name;
  }

  // The design line of the source event of event i of a level: its own "json Line Number", or,
  // for an event written without one (a Monster or a Rest event, an unknown type), found in the
  // design from the nearest event before it that has one: the source events follow one another
  // in the design as the events do in the level file (a Small Town's buildings share its line).
  function sourceLine(summary, i) {
    const e = summary.events[i];
    if (e.line > 0) return e.line;
    let j = i - 1;
    while (j >= 0 && !(summary.events[j].line > 0)) --j;
    if (j < 0 || !lastRun || !lastRun.design) return 0;
    return lastRun.design.objectAfter(summary.events[j].line, i - j) || 0;
  }

  function save(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  const mapName = (level, extension) => level.file.name.replace(/\.txt$/, `.${extension}`);
  ui.saveSvg.addEventListener('click', () => {
    const level = shownLevel;
    if (!level || !level.drawing) return;
    save(new Blob(['<?xml version="1.0" encoding="UTF-8"?>\n', level.drawing.picture().svg], {type: 'image/svg+xml'}),
      mapName(level, 'svg'));
  });
  ui.savePng.addEventListener('click', async () => {
    const level = shownLevel;
    if (!level || !level.drawing) return;
    ui.savePng.disabled = true;
    try {
      save(await morvMap.pngBlob(level.drawing.picture()), mapName(level, 'png'));
    } catch (e) {
      ui.levelStatus.textContent = e.message;
    }
    ui.savePng.disabled = false;
  });

  function couldNotRun(why) {
    ui.progress.textContent = 'The converter could not run.';
    finish(`The converter could not run: ${why}`, true);
    setState('done');
  }

  async function run() {
    if (!chosen.design || !chosen.artMap) return;
    setState('running');
    ui.run.disabled = true;
    ui.console.textContent = '';
    paneChars = 0;
    ui.consoleNote.hidden = true;
    ui.consoleAll.hidden = true;
    if (ui.consoleLink.href.startsWith('blob:')) URL.revokeObjectURL(ui.consoleLink.href);
    resetResults();
    ui.exit.hidden = true;
    showFiles([]);
    outputFiles = [];
    consoleTail = '';
    promptHeld = '';
    stderrText = '';
    totalLines = 0;
    ui.progress.textContent = 'Loading the design…';
    const design = chosen.design;
    const [designBytes, artMapBytes] = await Promise.all([design.arrayBuffer(), chosen.artMap.arrayBuffer()]);
    const report = await knowsReport;
    const designName = design.name.replace(/[\\/]/g, '_');
    // The page keeps the design to show its lines; the worker gets a copy.
    const designCopy = designBytes.slice(0);
    let worker;
    try {
      worker = morvCarried.startWorker('worker.js');
    } catch (e) {
      // A page opened from disk may not start a worker from a file beside it.
      couldNotRun(location.protocol === 'file:' ? `${e.message} Opened from disk, this page cannot start its ` +
        'converter: open convertmorv.html instead, the same page in one file (or serve this folder over http).' :
        e.message);
      return;
    }
    worker.onmessage = async (event) => {
      const message = event.data;
      switch (message.type) {
        case 'start':
          totalLines = message.lines;
          ui.progress.textContent = 'Reading the design…';
          break;
        case 'out':
        case 'err':
          appendConsole(message.text, message.type === 'err');
          break;
        case 'alert': {
          const item = document.createElement('li');
          item.textContent = message.message;
          ui.alertList.appendChild(item);
          ui.alerts.hidden = false;
          break;
        }
        case 'done': {
          worker.terminate();
          if (promptHeld) {
            // The output ended in a piece of the prompt's text, not in the prompt: it is output.
            const rest = promptHeld;
            promptHeld = '';
            ui.console.appendChild(document.createTextNode(rest));
          }
          outputFiles = message.files;
          lastRun = {
            exitCode: message.exitCode, files: outputFiles, records: message.records, recordsExpected: report,
            loggedReports: message.loggedReports,
            stderr: stderrText, designPath: designName,
            design: morvReports.makeDesign(design.name, new Uint8Array(designBytes)),
          };
          const stops = showResults();
          showLevels(outputFiles);
          await showFiles(outputFiles, new Set(stops.map((x) => x.file).filter(Boolean)));
          await nextTurn();
          ui.consoleLink.href = URL.createObjectURL(new Blob([message.console], {type: 'text/plain'}));
          ui.consoleSize.textContent = sizeText(message.console.length);
          ui.consoleAll.hidden = false;
          if (message.records) {
            ui.recordsLink.href = URL.createObjectURL(new Blob([message.records.bytes], {type: 'application/x-ndjson'}));
            ui.recordsAll.hidden = false;
          }
          const seconds = message.seconds.toFixed(2);
          ui.progress.textContent = message.exitCode === 0 ? `Converted in ${seconds} s.` : `Stopped after ${seconds} s.`;
          setState('done');
          break;
        }
        case 'failed':
          worker.terminate();
          couldNotRun(message.message);
          break;
      }
    };
    worker.onerror = (event) => {
      worker.terminate();
      couldNotRun(event.message);
    };
    worker.postMessage({design: {name: design.name, bytes: designCopy}, artMap: {bytes: artMapBytes}, report,
      wasm: morvCarried.wasmBytes()}, [designCopy, artMapBytes]);
  }

  // For the browser tests: the records a run would have written, shown as if it had (the page
  // reads them from the converter once it writes them), and the figures of the last map drawn.
  window.convertmorvPage = {
    useRecords(text) {
      if (!lastRun) return;
      const bytes = new TextEncoder().encode(text);
      lastRun.records = {bytes, ...morvResults.readRecords(text)};
      ui.reportsMissing.hidden = true;
      const stops = showResults();
      for (const row of ui.fileList.rows) {
        row.cells[3].textContent = stops.some((x) => x.file === row.cells[0].textContent) ?
          'incomplete: the run stopped while writing it' : '';
      }
      if (shownLevel) selectLevel(shownLevel);
    },
    lastDraw: () => drawn.last || null,
    // The map shown, with its controls (zoom, links, the view).
    map: () => (shownLevel && shownLevel.drawing) || null,
  };

  function zipName() {
    const base = chosen.design ? chosen.design.name.replace(/\.json$/i, '') : 'design';
    return `${base}-converted.zip`;
  }

  ui.run.addEventListener('click', run);
  ui.zip.addEventListener('click', () => {
    const entries = {};
    for (const file of outputFiles) entries[file.name] = file.bytes;
    ui.zip.disabled = true;
    // fflate compresses in its own workers, so the page stays responsive for large outputs.
    fflate.zip(entries, {level: 6}, (error, data) => {
      ui.zip.disabled = false;
      if (error) {
        ui.exit.textContent = `The zip could not be made: ${error.message}`;
        return;
      }
      const url = URL.createObjectURL(new Blob([data], {type: 'application/zip'}));
      const link = document.createElement('a');
      link.href = url;
      link.download = zipName();
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    });
  });
  setState('idle');
})();
