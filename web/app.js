// The page: takes the design file and its art map (picked, dropped, or in a dropped or picked
// folder), runs the converter in a worker (worker.js), shows its console and alerts, and offers
// the files it wrote, one by one and as a zip made with fflate.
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
  };
  const chosen = {design: null, artMap: null};
  let outputFiles = [];
  let links = [];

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
  function appendConsole(text, isError) {
    if (!isError) showProgress(text);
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
  async function showFiles(files) {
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
      size.textContent = sizeText(file.bytes.length);
      const link = document.createElement('a');
      link.download = file.name;
      link.textContent = 'download';
      anchors.push(link);
      const cell = document.createElement('td');
      cell.appendChild(link);
      row.append(name, size, cell);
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

  function finish(text, stopped) {
    ui.exit.textContent = text;
    ui.exit.className = stopped ? 'stopped' : '';
    ui.exit.hidden = false;
    ui.run.disabled = !(chosen.design && chosen.artMap);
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
    ui.alertList.textContent = '';
    ui.alerts.hidden = true;
    ui.exit.hidden = true;
    showFiles([]);
    outputFiles = [];
    consoleTail = '';
    totalLines = 0;
    ui.progress.textContent = 'Loading the design…';
    const design = chosen.design;
    const [designBytes, artMapBytes] = await Promise.all([design.arrayBuffer(), chosen.artMap.arrayBuffer()]);
    const worker = new Worker('worker.js');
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
          outputFiles = message.files;
          await showFiles(outputFiles);
          await nextTurn();
          ui.consoleLink.href = URL.createObjectURL(new Blob([message.console], {type: 'text/plain'}));
          ui.consoleSize.textContent = sizeText(message.console.length);
          ui.consoleAll.hidden = false;
          const seconds = message.seconds.toFixed(2);
          if (message.exitCode === 0) {
            ui.progress.textContent = `Converted in ${seconds} s.`;
            finish(`Exit code 0: a complete run; ${outputFiles.length} files written.`, false);
          } else {
            ui.progress.textContent = `Stopped after ${seconds} s.`;
            finish(`Exit code ${message.exitCode}: the run stopped (see the alerts); ` +
              `the ${outputFiles.length} files written so far are below.`, true);
          }
          break;
        }
        case 'failed':
          worker.terminate();
          ui.progress.textContent = 'The converter could not run.';
          finish(`The converter could not run: ${message.message}`, true);
          break;
      }
    };
    worker.onerror = (event) => {
      worker.terminate();
      ui.progress.textContent = 'The converter could not run.';
      finish(`The converter could not run: ${event.message}`, true);
    };
    worker.postMessage({design: {name: design.name, bytes: designBytes}, artMap: {bytes: artMapBytes}},
      [designBytes, artMapBytes]);
  }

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
